#pragma once
// Helpers of the property tests: a node double that records change reports and answers a
// chosen widget, a save context over a memory stream, and element loading from XML text.
#include "Vellamorph-Core/Core/System/XmlDocument.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"
#include "tests/Vellamorph-FX/FXBase/Property/MemoryXmlContexts.h"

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

using MemoryXml::MemoryLoad;
using MemoryXml::MemorySave;

} // namespace Vellamorph::FXBase::Doubles
