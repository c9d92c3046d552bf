#include "Vellamorph-FX/FXBase/Property/ElementIo.h"

#include "Vellamorph-FX/FXBase/Application/SaveContext.h"

namespace Vellamorph::FXBase {

Core::XmlNode* CurrentLoadElement(DocumentLoadContext* context)
{
    if (!context) {
        VM_ASSERT_FAILED("false") << "invalid loadContext";
        return nullptr;
    }
    Core::XmlNode* element = context->GetCurrentElement();
    if (!element)
        VM_ASSERT_FAILED("false") << "invalid xmlNode";
    return element;
}

Core::Stream* SaveStream(SaveContext* context, const char* missingContextText)
{
    if (!context) {
        VM_ASSERT_FAILED("false") << missingContextText;
        return nullptr;
    }
    if (!context->scriptStream)
        VM_ASSERT_FAILED("false") << "invalid scriptStream";
    return context->scriptStream;
}

} // namespace Vellamorph::FXBase
