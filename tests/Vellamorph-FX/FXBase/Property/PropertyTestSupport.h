#pragma once
// Helpers of the property tests: a node double that records change reports and answers a
// chosen widget, a save context over a memory stream, and element loading from XML text.
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-Core/Core/System/XmlDocument.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"

#include <string>
#include <vector>

namespace Vellamorph::FXBase::Doubles {

// Records every committed property; answers widget and editable questions as told.
// The least concrete node: no class and no engine node; its element is its property manager's.
class PlainNode : public Node {
public:
    int32_t GetNodeKind() const override { return 0; }
    bool SaveXml(SaveContext* context) override { return PropertyManager::SaveXml(context); }
    Scenegraph::BaseNode* GetEngineNode() override { return nullptr; }
};

class RecordingNode : public PlainNode {
public:
    void CommitPropertyChange(Property* property) override
    {
        commits.push_back(property);
        Node::CommitPropertyChange(property);
    }
    bool QueryPropertyUI(PropertyQuery& query) override
    {
        if (query.kind == PropertyQuery::kWidget && widget != 0) {
            query.widget = widget;
            return true;
        }
        if (query.kind == PropertyQuery::kEditable && query.property &&
            query.property->name == notEditable) {
            query.editable = false;
            return true;
        }
        return Node::QueryPropertyUI(query);
    }

    std::vector<Property*> commits;
    int32_t widget = 0;
    std::string notEditable;
};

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
        context.SetCurrentElement(parsed ? document->GetChild(0) : nullptr);
    }

    Core::XmlDocument* document;  // owned by the context
    DocumentLoadContext context;
    bool parsed = false;
};

} // namespace Vellamorph::FXBase::Doubles
