#pragma once
// A registry for loader tests: a node class with a keyframable number property, a class
// whose identifier holds letters (for scrambled ids), and the test resource importers.
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/Factory.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/GroupNode.h"
#include "Vellamorph-FX/FXBase/Effect/Effect.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"
#include "tests/Vellamorph-FX/FXBase/Application/NodeTestSupport.h"
#include "tests/Vellamorph-FX/FXBase/Resource/ResourceTestSupport.h"

#include <initializer_list>
#include <string>

namespace Vellamorph::FXBase::LoaderDoubles {

inline const char* const kSpinClassId = "5A1E0C3D-1B2F-4E6A-9C7D-0123456789AB";
inline const char* const kGroupClassId = "6B2F1D4E-2C3A-4F7B-8D9E-123456789ABC";
inline const char* const kPaletteClassId = "7C3A2E5F-3D4B-4A8C-9EAF-23456789ABCD";
inline const char* const kKeeperClassId = "8D4B3F6A-4E5C-4B9D-AFB0-3456789ABCDE";
inline const char* const kPlaceholderClassId = "93860A73-485E-4AB2-ADA0-F4B8673AEBF2";
inline const char* const kDeprecatedClassId = "9E5C4A7B-5F6D-4CAE-B0C1-456789ABCDEF";
inline const char* const kRootClassId = "AF6D5B8C-6A7E-4DBF-C1D2-56789ABCDEF0";

class SpinNode : public NodeDoubles::TestEffect {
public:
    SpinNode()
    {
        AddFloatProperty("Transform", "Rotation", "0", &rotation);
        AddStringProperty("Text", "Caption", "", &caption);
    }
    float rotation = 0.0f;
    std::string caption;
};

// Renamed groups and properties keep their old names as aliases; a seven-channel colour
// that answers the colour widget; a range that loading may widen; one old name resolved by
// the node itself.
class PaletteNode : public NodeDoubles::TestEffect {
public:
    PaletteNode()
    {
        tintProperty = AddFloatProperty("Colour", "Tint", "1,0,0,1,0,0,0", tint);
        AddFloatProperty("Look", "Gain", "0.5", &gain);
        AddIntProperty("Look", "Count", "1", &count);
        AddPropertyAlias("Look", "Gain", "Level");
        AddGroupAlias("Look", "Style");
        AddFloatProperty("Look", "Deep", "0", &shallow);
        AddFloatPropertyInSubGroup("Look", "Inner", "Deep", "0", &deep);
        AddResourceProperty("Look", "Picture", "0", &picture);
    }
    bool GetPropertyUI(PropertyQuery& query) override
    {
        if (query.kind == PropertyQuery::kWidget && query.property == tintProperty) {
            query.widget = PropertyQuery::kWidgetColour;
            return true;
        }
        return NodeDoubles::TestEffect::GetPropertyUI(query);
    }
    Property* ResolveUnknownProperty(PropertyGroup* group, const std::string& name) override
    {
        resolvedGroup = group;
        return name == "Brightness" ? FindPropertyStr("Look", "Gain") : nullptr;
    }

    Property* tintProperty = nullptr;
    float tint[7] = {};
    float gain = 0.0f;
    int32_t count = 0;
    float shallow = 0.0f;
    float deep = 0.0f;
    Resource* picture = nullptr;
    PropertyGroup* resolvedGroup = nullptr;
};

class KeeperNode : public NodeDoubles::TestEffect {
public:
    bool KeepsUnknownProperties() override { return true; }
};

class TestGroupNode : public GroupNode {
public:
    TestGroupNode() : engine(new Scenegraph::BaseNode()) {}
    ~TestGroupNode() override { delete engine; }
    Scenegraph::BaseNode* GetEngineNode() override { return engine; }
    Scenegraph::BaseNode* engine;
};

// A node that owns an engine scene, so the layer takes it as its root; it shows the build of
// the project it was loaded from.
class RootNode : public NodeDoubles::TestEffect {
public:
    RootNode() { AddStringProperty("Information", "Project Version", "", &projectVersion); }
    Scenegraph::Scene* GetEngineScene() override { return reinterpret_cast<Scenegraph::Scene*>(&marker); }
    std::string projectVersion;
    int marker = 0;
};

inline intptr_t Catalogue(int field, int index)
{
    struct Entry {
        const char* classId;
        const char* name;
        const char* category;
    };
    static const Entry entries[] = {
        {kSpinClassId, "Spin", "Test"},          {kGroupClassId, "Holder", "Test"},
        {kPaletteClassId, "Palette", "Test"},    {kKeeperClassId, "Keeper", "Test"},
        {kPlaceholderClassId, "Unloaded Effect", "Test"}, {kDeprecatedClassId, "Old Thing", "Deprecated"},
        {kRootClassId, "Root", "Test"},      {GroupNode::kClassGuid, "Group", "Test"},
    };
    constexpr int kCount = static_cast<int>(sizeof(entries) / sizeof(entries[0]));
    if (index < 0 || index >= kCount)
        return 0;
    const Entry& e = entries[index];
    switch (field) {
    case Factory::kClassId: return reinterpret_cast<intptr_t>(e.classId);
    case Factory::kName: return reinterpret_cast<intptr_t>(e.name);
    case Factory::kCategory: return reinterpret_cast<intptr_t>(e.category);
    case Factory::kCreate: {
        Effect* node = nullptr;
        if (index == 7)
            node = new TestGroupNode();
        else if (index == 2)
            node = new PaletteNode();
        else if (index == 3)
            node = new KeeperNode();
        else if (index == 4)
            node = new NodeDoubles::TestEffect();
        else if (index == 6)
            node = new RootNode();
        else
            node = new SpinNode();
        ClassInfo info;
        info.classId = e.classId;
        info.name = e.name;
        info.category = e.category;
        node->SetClassInfo(info);
        return reinterpret_cast<intptr_t>(static_cast<Node*>(node));
    }
    default: return 0;
    }
}

// A registry (the process-wide one while it lives) and an initialised document using it.
class Environment {
public:
    Environment()
    {
        auto* factory = new Factory();
        factory->SetEffectCatalogue(&Catalogue);
        factory->SetImporterCatalogue(&ResourceDoubles::ImporterCatalogue);
        registry->AddFactory(factory);
        document = new Document();
        document->Initialise();
    }
    ~Environment()
    {
        delete document;
        registry->Release();
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    FactoryManager* registry = new FactoryManager();
    Document* document = nullptr;
};

inline const char* const kScriptLayerGuid = "0B000000-0000-0000-0000-000000000002";

// A project with one scene holding one layer (kScriptLayerGuid) with the given content.
inline std::string ScriptWithLayer(const std::string& body, const std::string& beforeScene = "",
                                   const std::string& rootAttributes = " version=\"1\" timeBase=\"6000\"",
                                   const std::string& afterScene = "")
{
    return "<Vellamorph" + rootAttributes + ">\r\n" + beforeScene + "<Scene name=\"S\" id=\"1\">\r\n<Layer name=\"L\" guid=\"" +
           kScriptLayerGuid + "\">\r\n" + body + "</Layer>\r\n</Scene>\r\n" + afterScene + "</Vellamorph>\r\n";
}

inline std::string EffectElement(const char* classId, const char* name, const std::string& inner = "",
                                 const std::string& attributes = "")
{
    return std::string("<Effect classId=\"") + classId + "\" name=\"" + name + "\"" + attributes + ">\r\n" + inner +
           "</Effect>\r\n";
}

// A PropertyManager holding one group path (outermost first) with the given content inside.
inline std::string PropertiesIn(std::initializer_list<const char*> groups, const std::string& inner)
{
    std::string open, close;
    for (const char* g : groups) {
        open += std::string("<GRP name=\"") + g + "\">\r\n";
        close = "</GRP>\r\n" + close;
    }
    return "<PropertyManager>\r\n" + open + inner + close + "</PropertyManager>\r\n";
}

} // namespace Vellamorph::FXBase::LoaderDoubles
