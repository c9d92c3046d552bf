#pragma once
// Save and load contexts over memory, shared by the property and node test helpers.
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-Core/Core/System/XmlDocument.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"

#include <string>

namespace Vellamorph::FXBase::MemoryXml {

// A save context writing into memory; Text() is what was written so far.
class MemorySave {
public:
    MemorySave() : stream(new Core::MemStream()), context(stream) {}
    std::string Text() const
    {
        return std::string(reinterpret_cast<const char*>(stream->GetBuffer()), stream->GetSize());
    }

    Core::MemStream* stream;  // owned by the context
    SaveContext context;
};

// Parses text and makes its root element the context's current element.
class MemoryLoad {
public:
    explicit MemoryLoad(const std::string& text) : document(new Core::XmlDocument()), context(document)
    {
        parsed = document->Parse(text.c_str(), 0);
        context.SetCurrentElement(parsed && document->GetNumChildren() > 0 ? document->GetChild(0) : nullptr);
    }

    Core::XmlDocument* document;  // owned by the context
    DocumentLoadContext context;
    bool parsed = false;
};

} // namespace Vellamorph::FXBase::MemoryXml
