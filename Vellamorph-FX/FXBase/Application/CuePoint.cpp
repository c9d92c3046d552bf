#include "Vellamorph-FX/FXBase/Application/CuePoint.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-FX/FXBase/Application/AttributeText.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"

namespace Vellamorph::FXBase {

CuePoint* CuePoint::Clone() const
{
    auto* copy = new CuePoint(owner);
    CopyTo(copy);
    return copy;
}

void CuePoint::CopyTo(CuePoint* other) const
{
    if (!other || other == this)
        return;
    other->time = time;
    other->name = name;
    other->colour = colour;
}

bool CuePoint::SaveXml(SaveContext* context) const
{
    if (!context) {
        VM_ASSERT_FAILED("false") << "invalid saveCtx";
        return false;
    }
    if (!context->scriptStream) {
        VM_ASSERT_FAILED("false") << "invalid scriptStream";
        return false;
    }
    const std::string line = "\t\t\t<CuePoint name=\"" + QuoteAttributeText(name) + "\" time=\"" +
                             std::to_string(time) + "\" colour=\"" +
                             std::to_string(static_cast<int32_t>(colour)) + "\" />\n";
    Core::Stream::WriteString(*context->scriptStream, line, false);
    return true;
}

} // namespace Vellamorph::FXBase
