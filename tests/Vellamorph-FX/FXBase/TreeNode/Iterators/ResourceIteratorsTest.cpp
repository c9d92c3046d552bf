#include "Vellamorph-FX/FXBase/TreeNode/Iterators/CollectResourceIds.h"
#include "Vellamorph-FX/FXBase/TreeNode/Iterators/NodeInstanceAccess.h"
#include "Vellamorph-FX/FXBase/TreeNode/Iterators/RemapResourceId.h"
#include "Vellamorph-FX/FXBase/TreeNode/Iterators/RemapResourceIds.h"
#include "Vellamorph-FX/FXBase/TreeNode/Iterators/ResourceRefIterator.h"

#include "Vellamorph-FX/FXBase/Effect/Effect.h"
#include "Vellamorph-FX/FXBase/Property/PropertyResource.h"
#include "Vellamorph-FX/FXBase/Resource/DummyResource.h"
#include "Vellamorph-FX/FXBase/Resource/DummyResourceImporter.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-FX/FXBase/Resource/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace Vellamorph::FXBase {
namespace {

using namespace ResourceDoubles;

// A node with one resource property per value, that records the changes it is told of.
class RefNode : public Effect {
public:
    explicit RefNode(const std::vector<int32_t>& values)
    {
        for (size_t i = 0; i < values.size(); ++i)
            AddResourceProperty("Attributes", "R" + std::to_string(i), std::to_string(values[i]), nullptr);
    }
    Scenegraph::BaseNode* GetEngineNode() override { return nullptr; }
    void PropertyChanged(Property* p) override { changed.push_back(p->name); }

    int32_t Value(size_t i) const
    {
        return static_cast<PropertyResource*>(FindProperty("Attributes", ("R" + std::to_string(i)).c_str()))
            ->resourceId;
    }

    std::vector<std::string> changed;
};

// Instance owners kept beside the nodes, as the node model will keep them.
class InstanceRecords : public NodeInstanceAccess {
public:
    InstanceRecords() { NodeInstanceAccess::Set(this); }
    ~InstanceRecords() override { NodeInstanceAccess::Set(nullptr); }

    int32_t GetInstanceResourceId(Node* node) override
    {
        auto it = owners.find(node);
        return it == owners.end() ? 0 : it->second.second;
    }
    std::string GetInstanceOwnerName(Node* node) override
    {
        auto it = owners.find(node);
        return it == owners.end() ? std::string() : it->second.first;
    }
    void SetNodeInstanceOwner(Node* node, const std::string& name, int32_t id) override
    {
        if (name.empty())
            owners.erase(node);
        else
            owners[node] = {name, id};
    }
    void ClearInstanceInfo(Node* node) override { owners.erase(node); }

    std::map<Node*, std::pair<std::string, int32_t>> owners;
};

TEST(RemapResourceId, ResourceWithSubResourcesToNoneClearsEverySelection)
{
    Environment env;
    TestResource* from = env.Add(7);
    TestResource* sub = env.Make(1);
    from->AddSubResource(sub);
    sub->Release();
    auto* node = new RefNode({7, (1 << 16) | 7, (2 << 16) | 7, 8});
    RemapResourceId remap(from, nullptr, true);
    node->Accept(&remap);
    EXPECT_EQ(node->Value(0), 0);
    EXPECT_EQ(node->Value(1), 0);
    EXPECT_EQ(node->Value(2), 0);
    EXPECT_EQ(node->Value(3), 8);
    EXPECT_EQ(node->changed, (std::vector<std::string>{"R0", "R1", "R2"}));
    node->Release();
}

TEST(RemapResourceId, PlainResourceMovesOnlyExactReferences)
{
    Environment env;
    TestResource* from = env.Add(7);
    TestResource* to = env.Add(9);
    auto* node = new RefNode({7, (1 << 16) | 7});
    RemapResourceId remap(from, to, false);
    node->Accept(&remap);
    EXPECT_EQ(node->Value(0), 9);
    EXPECT_EQ(node->Value(1), (1 << 16) | 7);
    EXPECT_TRUE(node->changed.empty());
    node->Release();
}

TEST(RemapResourceId, InstanceOwnersFollowOrAreDropped)
{
    Environment env;
    InstanceRecords records;
    TestResource* from = env.Add(7);
    TestResource* to = env.Add(9);
    auto* a = new RefNode({});
    auto* b = new RefNode({});
    records.owners[a] = {"owner", (3 << 16) | 7};
    records.owners[b] = {"owner", 8};
    RemapResourceId move(from, to, false);
    a->Accept(&move);
    b->Accept(&move);
    EXPECT_EQ(records.owners[a].second, (3 << 16) | 9);
    EXPECT_EQ(records.owners[b].second, 8);
    RemapResourceId clear(to, nullptr, false);
    a->Accept(&clear);
    EXPECT_EQ(records.owners.count(a), 0u);
    a->Release();
    b->Release();
}

TEST(ResourceVisitors, NullNodeIsReported)
{
    TestSupport::LogCapture log;
    RemapResourceId remap(nullptr, nullptr, false);
    remap.Visit(nullptr);
    CollectResourceIds collect;
    collect.Visit(nullptr);
    RemapResourceIds ids(nullptr, nullptr, false, false, false);
    ids.Visit(nullptr);
    ASSERT_EQ(log.records.size(), 3u);
    for (const auto& r : log.records) {
        EXPECT_EQ(r.message, "invalid node");
        EXPECT_EQ(r.condition, "node != 0");
    }
}

TEST(CollectResourceIds, EachValueOnceInOrderOfFirstUse)
{
    InstanceRecords records;
    auto* a = new RefNode({5, 0});
    auto* b = new RefNode({5, (2 << 16) | 3});
    records.owners[b] = {"owner", 11};
    CollectResourceIds collect;
    a->Accept(&collect);
    b->Accept(&collect);
    EXPECT_EQ(collect.ids, (std::vector<int32_t>{5, 0, 11, (2 << 16) | 3}));
    EXPECT_TRUE(collect.Contains(11));
    EXPECT_FALSE(collect.Contains(3));

    ResourceRefIterator count(5);
    a->Accept(&count);
    b->Accept(&count);
    EXPECT_EQ(count.count, 2);
    a->Release();
    b->Release();
}

// A source manager beside the environment's document manager, which is the target.
class RemapIds : public testing::Test {
protected:
    RemapIds() : source(nullptr) {}

    TestResource* AddToSource(int32_t id, const std::string& file)
    {
        TestResource* r = env.Make(id, file);
        source.AddResource(r);
        r->Release();
        return r;
    }

    Environment env;
    ResourceManager source;
};

TEST_F(RemapIds, PlaceholderModeReusesATargetResourceOfTheSameFile)
{
    AddToSource(4, "wood.png");
    TestResource* existing = env.Add(2, "wood.png");
    auto* node = new RefNode({4, 0});
    RemapResourceIds remap(&source, &env.manager, true, true, false);
    node->Accept(&remap);
    EXPECT_EQ(node->Value(0), 2);
    EXPECT_EQ(node->Value(1), 0);
    EXPECT_EQ(env.manager.GetNumResources(), 1u);
    EXPECT_EQ(existing->GetRefCount(), 1);
    EXPECT_EQ(node->changed, (std::vector<std::string>{"R0"}));  // nothing for the 0
    node->Release();
}

TEST_F(RemapIds, LoadModeLoadsAgainIntoTheTarget)
{
    TestResource* original = AddToSource(4, "bark.png");
    original->GetImporter()->FindProperty("Options", "Quality")->SetValueFromString("8");
    env.Add(1, "other.png");
    auto* node = new RefNode({4, 99});
    RemapResourceIds remap(&source, &env.manager, false, false, false);
    node->Accept(&remap);
    ASSERT_EQ(env.manager.GetNumResources(), 2u);
    Resource* loaded = env.manager.GetResource(1);
    EXPECT_NE(loaded, original);
    EXPECT_EQ(loaded->GetId(), 2);
    EXPECT_EQ(loaded->GetFileName(), u"bark.png");
    EXPECT_EQ(loaded->GetImporter()->FindProperty("Options", "Quality")->GetValueString(), "8");
    EXPECT_EQ(loaded->GetRefCount(), 1);
    EXPECT_EQ(node->Value(0), 2);
    EXPECT_EQ(node->Value(1), 0);  // found nowhere
    node->Release();
}

TEST_F(RemapIds, PlaceholderModeCopiesTheClassSettingsAndSubResources)
{
    TestResource* original = AddToSource(4, "scene.png");
    TestResource* part = env.Make(3, "part.png");
    part->SetParent(original);
    original->AddSubResource(part);
    part->Release();
    auto* node = new RefNode({(3 << 16) | 4});
    RemapResourceIds remap(&source, &env.manager, false, true, false);
    node->Accept(&remap);
    auto* placeholder = env.manager.FindResourceAs<DummyResource>(1);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->fileName, u"scene.png");
    EXPECT_EQ(placeholder->GetImporter()->GetClassInfo().classId, kTestImporterGuid);
    EXPECT_NE(placeholder->GetImporter()->FindProperty("Options", "Quality"), nullptr);
    ASSERT_EQ(placeholder->GetNumSubResources(), 1u);
    EXPECT_EQ(placeholder->GetSubResource(0)->GetId(), 3);
    EXPECT_EQ(placeholder->GetSubResource(0)->GetParent(), placeholder);
    EXPECT_EQ(node->Value(0), (3 << 16) | 1);  // the selection stays
    node->Release();
}

TEST_F(RemapIds, ExportModeKeepsAnAssetSubResourceAloneAndDropsInstanceOwners)
{
    InstanceRecords records;
    // An asset resource stands for the class; its sub-resource 3 is the one referenced.
    class AssetDouble : public TestResource {
    public:
        using TestResource::TestResource;
        const char* GetClassGuid() const override { return RemapResourceIds::kAssetResourceClassGuid; }
    };
    auto* asset = new AssetDouble(nullptr, u"asset.vlx");
    asset->SetId(6);
    source.AddResource(asset);
    asset->Release();
    TestResource* part = env.Make(3, "part.png");
    part->SetParent(asset);
    asset->AddSubResource(part);
    part->Release();

    auto* node = new RefNode({(3 << 16) | 6});
    records.owners[node] = {"owner", 6};
    RemapResourceIds remap(&source, &env.manager, false, false, true);
    node->Accept(&remap);
    EXPECT_EQ(records.owners.count(node), 0u);
    ASSERT_EQ(env.manager.GetNumResources(), 1u);
    Resource* copy = env.manager.GetResource(0);
    EXPECT_EQ(copy->GetFileName(), u"part.png");
    EXPECT_EQ(node->Value(0), copy->GetId());
    node->Release();
}

TEST_F(RemapIds, ContainerCollectsWhatIsLoaded)
{
    AddToSource(4, "a.png");
    TestResource* box = env.Add(8, "box");
    auto* node = new RefNode({4});
    RemapResourceIds remap(&source, &env.manager, false, false, false);
    remap.container = box;
    node->Accept(&remap);
    ASSERT_EQ(box->GetNumSubResources(), 1u);
    Resource* loaded = box->GetSubResource(0);
    EXPECT_EQ(loaded->GetId(), 1);
    EXPECT_EQ(loaded->GetParent(), box);
    EXPECT_EQ(node->Value(0), (1 << 16) | 8);
    EXPECT_EQ(env.manager.GetNumResources(), 1u);
    node->Release();
}

TEST_F(RemapIds, WithoutDocumentNothingIsLoaded)
{
    TestResource* r = AddToSource(4, "a.png");
    Document::SetCurrent(nullptr);
    RemapResourceIds remap(&source, &env.manager, false, false, false);
    TestSupport::LogCapture log;
    EXPECT_EQ(remap.FindOrLoad(r), nullptr);
    EXPECT_EQ(remap.FindOrMakePlaceholder(r), nullptr);
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "invalid fxDocument");
}

} // namespace
} // namespace Vellamorph::FXBase
