#pragma once
// The steps every element reader and writer of the document model starts with: finding the
// element or stream to work on, and walking an element's children.
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/XmlNode.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"

#include <cstdint>

namespace Vellamorph::Core {
class Stream;
}

namespace Vellamorph::FXBase {

class SaveContext;

// The element a reader works on; null, with an assertion, when the context or its element
// is missing.
Core::XmlNode* CurrentLoadElement(DocumentLoadContext* context);

// The stream a writer writes to; null, with an assertion, when the context (logged as
// missingContextText) or its stream is missing.
Core::Stream* SaveStream(SaveContext* context, const char* missingContextText);

// Makes each child of element the context's current element in turn and hands it to visit.
// A missing child is asserted and ends the walk with false, as does visit returning false.
template <typename Visit>
bool ForEachChildElement(DocumentLoadContext* context, const Core::XmlNode* element, Visit&& visit)
{
    for (uint32_t i = 0; i < element->GetNumChildren(); ++i) {
        Core::XmlNode* child = element->GetChild(i);
        if (!child) {
            VM_ASSERT_FAILED("false") << "invalid childNode";
            return false;
        }
        context->SetCurrentElement(child);
        if (!visit(child))
            return false;
    }
    return true;
}

} // namespace Vellamorph::FXBase
