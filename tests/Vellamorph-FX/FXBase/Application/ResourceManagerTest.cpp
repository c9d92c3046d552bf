#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"

#include "Vellamorph-FX/FXBase/Application/ResourceFolder.h"
#include "Vellamorph-FX/FXBase/Property/PropertyManager.h"
#include "Vellamorph-FX/FXBase/Property/PropertyResource.h"
#include "Vellamorph-FX/FXBase/Resource/DummyResource.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-FX/FXBase/Resource/ResourceTestSupport.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

using namespace ResourceDoubles;

TEST(ResourceManager, FreeAndMaximumIds)
{
    Environment env;
    EXPECT_EQ(env.manager.GetFreeResourceId(), 1);
    EXPECT_EQ(env.manager.GetMaxResourceId(), 0);
    env.Add(1);
    env.Add(2);
    env.Add(4);
    EXPECT_EQ(env.manager.GetFreeResourceId(), 3);

    Environment other;
    other.Add(5);
    other.Add(64000);
    EXPECT_EQ(other.manager.GetMaxResourceId(), 5);
}

TEST(ResourceManager, FindsSubResourcesOfTheFirstResourceWithTheId)
{
    Environment env;
    TestResource* first = env.Add(7);
    TestResource* later = env.Add(7);
    TestResource* sub = env.Make(2);
    sub->SetParent(later);
    later->AddSubResource(sub);
    sub->Release();
    EXPECT_EQ(env.manager.FindResourceById(7), first);
    EXPECT_EQ(env.manager.FindResourceById((2 << 16) | 7), nullptr);

    TestResource* own = env.Make(2);
    first->AddSubResource(own);
    own->Release();
    EXPECT_EQ(env.manager.FindResourceById((2 << 16) | 7), own);
    EXPECT_EQ(env.manager.FindResourceById(8), nullptr);
}

TEST(ResourceManager, AsksReferencedDocumentsWithTheLowHalfOnly)
{
    Environment env;
    Document other;
    ResourceManager otherManager(&other);
    other.resourceManager = &otherManager;
    other.referencedDocuments.push_back(&env.document);  // a cycle must not loop
    env.document.referencedDocuments.push_back(&other);
    Document::SetCurrent(&env.document);
    TestResource* there = env.Make(9);
    otherManager.AddResource(there);
    there->Release();
    EXPECT_EQ(env.manager.FindResourceById(9), there);
    EXPECT_EQ(env.manager.FindResourceById((3 << 16) | 9), there);
    EXPECT_EQ(env.manager.FindResourceById(10), nullptr);
}

TEST(ResourceManager, ClassCheckedLookup)
{
    Environment env;
    TestResource* r = env.Add(3);
    auto* placeholder = new DummyResource(nullptr);
    placeholder->SetId(4);
    env.manager.AddResource(placeholder);
    placeholder->Release();
    EXPECT_EQ(env.manager.FindResourceOfClass(3, TestResource::kClassGuid), r);
    EXPECT_EQ(env.manager.FindResourceAs<TestResource>(3), r);
    EXPECT_EQ(env.manager.FindResourceAs<DummyResource>(3), nullptr);
    EXPECT_EQ(env.manager.FindResourceAs<DummyResource>(4), placeholder);
    EXPECT_EQ(env.manager.FindResourceAs<TestResource>(4), nullptr);
    EXPECT_EQ(env.manager.FindResourceAs<TestResource>(5), nullptr);
}

TEST(ResourceManager, BoundsAndNullArgumentsAreReported)
{
    Environment env;
    TestSupport::LogCapture log;
    EXPECT_EQ(env.manager.GetResource(0), nullptr);
    EXPECT_FALSE(env.manager.AddResource(nullptr));
    EXPECT_FALSE(env.manager.ReplaceResource(nullptr, nullptr));
    ASSERT_EQ(log.records.size(), 3u);
    EXPECT_EQ(log.records[0].message, "index out of bounds");
    EXPECT_EQ(log.records[0].condition, "index < GetNumResources()");
    EXPECT_EQ(log.records[1].message, "invalid resource");
    EXPECT_EQ(log.records[2].message, "invalid param");
}

TEST(ResourceManager, ReplaceChangesTheListAndTheFirstFolderOnly)
{
    Environment env;
    TestResource* old = env.Add(1);
    auto* a = new ResourceFolder();
    auto* b = new ResourceFolder();
    a->AddResource(old);
    b->AddResource(old);  // malformed: two folders
    env.manager.AddFolder(a);
    env.manager.AddFolder(b);
    TestResource* fresh = env.Make(1);
    old->AddRef();
    EXPECT_TRUE(env.manager.ReplaceResource(old, fresh));
    EXPECT_EQ(env.manager.GetResource(0), fresh);
    EXPECT_TRUE(a->Holds(fresh));
    EXPECT_FALSE(a->Holds(old));
    EXPECT_TRUE(b->Holds(old));
    EXPECT_EQ(old->GetRefCount(), 2);   // ours and folder b's
    EXPECT_EQ(fresh->GetRefCount(), 3);  // ours, the manager's, folder a's
    EXPECT_FALSE(env.manager.ReplaceResource(old, fresh));
    fresh->Release();
    a->Release();
    b->Release();
    env.manager.Clear();
    EXPECT_EQ(old->GetRefCount(), 1);
    old->Release();
}

TEST(ResourceManager, DeleteOfAForeignResourceStillEmptiesItsFolder)
{
    Environment env;
    TestResource* foreign = env.Make(9);
    auto* folder = new ResourceFolder();
    folder->AddResource(foreign);
    env.manager.AddFolder(folder);
    EXPECT_FALSE(env.manager.DeleteResource(foreign));
    EXPECT_FALSE(folder->Holds(foreign));
    EXPECT_EQ(foreign->GetRefCount(), 1);
    foreign->Release();
    folder->Release();
}

TEST(ResourceManager, ClearReleasesEveryFolderOnceAndRestartsFolderIds)
{
    Environment env;
    auto* top = new ResourceFolder();
    auto* mid = new ResourceFolder();
    auto* leaf = new ResourceFolder();
    top->AddFolder(mid);
    mid->AddFolder(leaf);
    env.manager.AddFolder(top);
    EXPECT_EQ(env.manager.GetParentFolder(leaf->id), mid);
    EXPECT_EQ(env.manager.GetParentFolder(top->id), nullptr);
    EXPECT_TRUE(env.manager.SharesParentSubtree(leaf->id, leaf->id));
    EXPECT_FALSE(env.manager.SharesParentSubtree(top->id, mid->id));
    EXPECT_EQ(env.manager.FindFolderById(leaf->id), leaf);
    env.manager.Clear();
    EXPECT_EQ(top->GetRefCount(), 1);
    EXPECT_EQ(mid->GetRefCount(), 2);  // ours and top's
    EXPECT_EQ(ResourceFolder::NextFolderId(), 1);
    top->Release();
    EXPECT_EQ(mid->GetRefCount(), 1);
    EXPECT_EQ(leaf->GetRefCount(), 2);  // ours and mid's
    mid->Release();
    EXPECT_EQ(leaf->GetRefCount(), 1);
    leaf->Release();
}

TEST(ResourceFolder, CloneListsTheSameResourcesWithoutSubFolders)
{
    Environment env;
    TestResource* r = env.Add(1);
    auto* folder = new ResourceFolder();
    folder->name = u"Textures";
    folder->expanded = false;
    folder->AddResource(r);
    auto* sub = new ResourceFolder();
    folder->AddFolder(sub);
    sub->Release();
    ResourceFolder* copy = folder->Clone();
    EXPECT_EQ(copy->name, u"Textures");
    EXPECT_EQ(copy->id, folder->id);
    EXPECT_FALSE(copy->expanded);
    EXPECT_TRUE(copy->Holds(r));
    EXPECT_TRUE(copy->folders.empty());
    EXPECT_TRUE(copy->ContainsAnyOf({r}));
    EXPECT_EQ(folder->FindFolderByName(u"Textures"), folder);
    copy->Release();
    folder->Release();
}

TEST(ResourceManager, FileNamesClassCountsAndLoadNotices)
{
    Environment env;
    TestResource* a = env.Add(1, "a.png");
    env.Add(2, "b.png");
    auto* bare = new DummyResource(nullptr);
    bare->SetId(3);
    env.manager.AddResource(bare);
    bare->Release();
    TestSupport::LogCapture log;
    std::vector<std::u16string> names;
    env.manager.CollectFileNames(names);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"a.png", u"b.png"}));
    EXPECT_TRUE(log.Contains("invalid resourceImporter"));
    std::map<std::string, int32_t> counts;
    EXPECT_TRUE(env.manager.CountResourcesByClass(counts));
    EXPECT_EQ(counts[kTestImporterGuid], 2);
    env.manager.NotifyDocumentLoaded();
    EXPECT_EQ(a->loadedNotices, 1);
}

TEST(ResourceManager, PurgeKeepsWhatTheTreeUses)
{
    Environment env;
    env.Add(5);
    TestResource* parent = env.Add(6);
    TestResource* sub = env.Make(2);
    sub->SetParent(parent);
    parent->AddSubResource(sub);
    sub->Release();
    env.Add(7);

    PropertyManager tree;
    tree.AddResourceProperty("Attributes", "A", "5", nullptr);
    tree.AddResourceProperty("Attributes", "B", std::to_string((2 << 16) | 6), nullptr);
    TestSupport::LogCapture log;
    EXPECT_FALSE(env.manager.PurgeUnusedResources(nullptr));
    EXPECT_EQ(env.manager.GetNumResources(), 3u);
    EXPECT_TRUE(env.manager.PurgeUnusedResources(&tree));
    ASSERT_EQ(env.manager.GetNumResources(), 2u);
    EXPECT_EQ(env.manager.GetResource(0)->GetId(), 5);
    EXPECT_EQ(env.manager.GetResource(1)->GetId(), 6);
}

} // namespace
} // namespace Vellamorph::FXBase
