#pragma once
// Node doubles for the node, registry and element tests: an effect with an engine node of
// its own that records the events it receives, a small node catalogue, and a save context
// over memory.
#include "Vellamorph-Core/Core/System/XmlDocument.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"
#include "Vellamorph-FX/FXBase/Application/Factory.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Effect/Effect.h"
#include "Vellamorph-Scenegraph/BaseNode.h"
#include "tests/Vellamorph-FX/FXBase/Property/MemoryXmlContexts.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vellamorph::FXBase::NodeDoubles {

class TestEffect : public Effect {
public:
    explicit TestEffect(bool withEngineNode = true)
    {
        if (withEngineNode)
            engine = new Scenegraph::BaseNode();
    }
    ~TestEffect() override { delete engine; }

    Scenegraph::BaseNode* GetEngineNode() override { return engine; }
    void HandleEvent(Event* event) override
    {
        events.emplace_back(static_cast<int32_t>(event->GetType()), event->time);
        Effect::HandleEvent(event);
    }

    Scenegraph::BaseNode* engine = nullptr;
    std::vector<std::pair<int32_t, double>> events;  // (type, time) in arrival order
};

// A catalogue of four classes: a test node, a class whose create field answers null, a
// test node without a colour and one whose identifier holds letters.
inline const char* const kTestClassId = "11111111-2222-3333-4444-555555555555";
inline const char* const kNullClassId = "22222222-3333-4444-5555-666666666666";
inline const char* const kPlainClassId = "33333333-4444-5555-6666-777777777777";
inline const char* const kLetterClassId = "8B4DFFEE-2744-4B60-B682-2B03CD3CCE4E";

inline intptr_t TestCatalogue(int field, int index)
{
    struct Entry {
        const char* classId;
        const char* name;
        const char* category;
        int32_t colour;
        bool creates;
        const char* secondId;
        int32_t character;
    };
    static const Entry entries[] = {
        {kTestClassId, "Test Node", "Test::Nodes", 0x336699, true, "AAAAAAAA-0000-0000-0000-000000000001", 65},
        {kNullClassId, "Broken Node", "Test", 0x112233, false, "AAAAAAAA-0000-0000-0000-000000000002", -1},
        {kPlainClassId, "Plain Node", "Deprecated", 0, true, "AAAAAAAA-0000-0000-0000-000000000003", -1},
        {kLetterClassId, "Letter Node", "Test", 0xABCDEF, true, "AAAAAAAA-0000-0000-0000-000000000004", -1},
    };
    constexpr int count = static_cast<int>(sizeof(entries) / sizeof(entries[0]));
    if (index < 0 || index >= count)
        return 0;
    const Entry& e = entries[index];
    switch (field) {
    case Factory::kClassId: return reinterpret_cast<intptr_t>(e.classId);
    case Factory::kName: return reinterpret_cast<intptr_t>(e.name);
    case Factory::kCategory: return reinterpret_cast<intptr_t>(e.category);
    case Factory::kColour: return e.colour;
    case Factory::kSecondClassId: return reinterpret_cast<intptr_t>(e.secondId);
    case Factory::kCharacterCode: return e.character;
    case Factory::kCreate: {
        if (!e.creates)
            return 0;
        auto* node = new TestEffect();
        ClassInfo info;
        info.classId = e.classId;
        info.name = e.name;
        info.category = e.category;
        info.colour = e.colour;
        info.secondClassId = e.secondId;
        info.characterCode = e.character;
        node->SetClassInfo(info);
        return reinterpret_cast<intptr_t>(static_cast<Node*>(node));
    }
    default: return 0;
    }
}

inline Factory* NewTestFactory()
{
    auto* factory = new Factory();
    factory->SetEffectCatalogue(&TestCatalogue);
    return factory;
}

using MemoryXml::MemoryLoad;
using MemoryXml::MemorySave;

} // namespace Vellamorph::FXBase::NodeDoubles
