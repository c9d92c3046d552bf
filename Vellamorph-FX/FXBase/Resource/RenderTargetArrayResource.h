#pragma once
// The document side of a render target array: a resource through which up to four render
// targets produced in one place of a project reach the nodes that read them. It fixes the
// class's identity; the engine side keeps the targets.
#include "Vellamorph-FX/FXBase/Resource/Resource.h"

#include <cstdint>
#include <string>

namespace Vellamorph::FXBase {

class RenderTargetArrayResource : public Resource {
public:
    static constexpr char kClassGuid[] = "92706D83-7E28-48A2-9827-FD8BBA5E6E8A";

    explicit RenderTargetArrayResource(ResourceImporter* importer) : Resource(importer) {}

    const char* GetClassGuid() const override { return kClassGuid; }
    std::u16string GetFileName() const override { return u"Render Target Array"; }
    std::string GetTypeName() const override { return "Render Target Array"; }

    // One render target per position for the first four sources; a position without a
    // source gives its target up.
    virtual void UpdateFromSources(void* const* sources, uint32_t count) = 0;
    virtual void ReleaseTargets() = 0;
};

} // namespace Vellamorph::FXBase
