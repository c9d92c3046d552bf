#include "Platform/GPU/IndexBufferBinding.h"

#include <unordered_map>

namespace Vellamorph::Platform {

namespace {
std::unordered_map<const ImmediateContext*, IndexBufferBinding>& Bindings()
{
    static std::unordered_map<const ImmediateContext*, IndexBufferBinding> bindings;
    return bindings;
}
} // namespace

void IASetIndexBuffer(ImmediateContext* context, Buffer* buffer, uint32_t format, uint32_t offset)
{
    if (!context)
        return;
    if (!buffer) {
        Bindings().erase(context);
        return;
    }
    Bindings()[context] = IndexBufferBinding{buffer, format, offset};
}

IndexBufferBinding IAGetIndexBuffer(const ImmediateContext* context)
{
    const auto it = Bindings().find(context);
    return it != Bindings().end() ? it->second : IndexBufferBinding{};
}

} // namespace Vellamorph::Platform
