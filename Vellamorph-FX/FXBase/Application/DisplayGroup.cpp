#include "Vellamorph-FX/FXBase/Application/DisplayGroup.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-FX/FXBase/Application/AttributeText.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNodeIterator.h"

namespace Vellamorph::FXBase {

namespace {
int32_t g_keyCounter = 1;
}

DisplayGroup::DisplayGroup() : key(g_keyCounter++) {}

void DisplayGroup::Accept(TreeNodeIterator* iterator)
{
    if (!iterator) {
        VM_ASSERT_FAILED("iterator != 0") << "invalid iterator";
        return;
    }
    iterator->Visit(this);
}

void DisplayGroup::SetKey(int32_t value)
{
    key = value;
    const auto next = static_cast<uint32_t>(value) + 1u;
    if (next > static_cast<uint32_t>(g_keyCounter))
        g_keyCounter = static_cast<int32_t>(next);
}

bool DisplayGroup::SaveXml(SaveContext* context) const
{
    if (!context) {
        VM_ASSERT_FAILED("false") << "invalid saveCtx";
        return false;
    }
    if (!context->scriptStream) {
        VM_ASSERT_FAILED("false") << "invalid scriptStream";
        return false;
    }
    const std::string line = "\t\t\t<DisplayGroup name=\"" + QuoteAttributeText(name) + "\" visible=\"" +
                             (visible ? "1" : "0") + "\" key=\"" + std::to_string(key) + "\">\n";
    Core::Stream::WriteString(*context->scriptStream, line, false);
    Core::Stream::WriteString(*context->scriptStream, "\t\t\t</DisplayGroup>\n", false);
    return true;
}

int32_t DisplayGroup::GetKeyCounter()
{
    return g_keyCounter;
}

void DisplayGroup::SetKeyCounter(int32_t value)
{
    g_keyCounter = value;
}

} // namespace Vellamorph::FXBase
