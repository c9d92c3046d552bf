#include "Vellamorph-Core/Core/System/BaseFileArchive.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"
#include "Vellamorph-FX/FXBase/Resource/Resource.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tests/Vellamorph-FX/FXBase/Application/NodeTestSupport.h"
#include "tests/Vellamorph-FX/FXBase/Resource/ResourceTestSupport.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

class DocumentNodeCreation : public ::testing::Test {
protected:
    DocumentNodeCreation()
    {
        EXPECT_TRUE(document.Initialise());
        document.factoryManager->AddFactory(NodeDoubles::NewTestFactory());
    }
    Document document;
};

TEST_F(DocumentNodeCreation, AnUnknownClassGivesNullAndNamesTheClass)
{
    TestSupport::LogCapture log;
    const std::string guid = "DEADBEEF-0000-0000-0000-000000000000";
    EXPECT_EQ(document.CreateEffect(guid), nullptr);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].condition, "effect != 0");
    EXPECT_EQ(log.records[0].message, "unable to create effect: " + guid);
}

TEST_F(DocumentNodeCreation, ANewNodeHasOneSegmentAndItsOwnGuid)
{
    Node* a = document.CreateEffect(NodeDoubles::kTestClassId);
    Node* b = document.CreateEffect(NodeDoubles::kTestClassId);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->m_time.GetNumSegments(), 1u);
    EXPECT_EQ(a->m_time.GetSegment(0)->start, 0);
    EXPECT_EQ(a->m_time.GetSegment(0)->end, 500);
    EXPECT_EQ(a->m_guid.size(), 36u);
    EXPECT_NE(a->m_guid, b->m_guid);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(a->m_layer, nullptr);
    a->Release();
    b->Release();
}

TEST_F(DocumentNodeCreation, AnUnknownImporterGivesNull)
{
    TestSupport::LogCapture log;
    EXPECT_EQ(document.CreateResourceImporter("X"), nullptr);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].condition, "res != 0");
    EXPECT_EQ(log.records[0].message, "unable to create resource importer: X");
}

TEST(DocumentReloads, AQueuedResourceNobodyElseHoldsIsDropped)
{
    TestSupport::LogCapture log;
    Document document;
    EXPECT_FALSE(document.QueueResourceReload(nullptr));
    auto* resource = new ResourceDoubles::TestResource(nullptr, u"x");
    EXPECT_TRUE(document.QueueResourceReload(resource));
    EXPECT_EQ(resource->GetRefCount(), 2);
    resource->Release();
    EXPECT_EQ(document.ProcessPendingReloads(), 1u);
    EXPECT_TRUE(document.pendingReloads.empty());
    EXPECT_TRUE(log.records.empty());
    EXPECT_EQ(document.ProcessPendingReloads(), 0u);
}

TEST(DocumentReloads, AddResourceFileOnlyLogs)
{
    TestSupport::LogCapture log;
    Document document;
    document.SetAssetFolder(u"C:\\assets\\project.vmproj");
    EXPECT_TRUE(document.AddResourceFile(u"D:\\in\\image.png", u"image.png"));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 0);
    EXPECT_EQ(log.records[0].message, "AddResourceFile source: D:\\in\\image.png, dest: C:\\assets\\image.png");
}

} // namespace
} // namespace Vellamorph::FXBase

namespace Vellamorph::FXBase {
namespace {

TEST(DocumentFileWatcher, ChangedWatchedFilesAreReportedOnPoll)
{
    TestSupport::TempFolder folder;
    Document document;
    const std::string file = folder.Write("image.png", "1");
    const std::u16string wide(file.begin(), file.end());
    ASSERT_TRUE(document.fileWatcher.AddFile(wide));
    EXPECT_TRUE(document.fileWatcher.AddFile(wide));
    EXPECT_EQ(document.fileWatcher.GetNumFiles(), 1u);
    EXPECT_EQ(document.fileWatcher.Poll(), 0u);
    folder.Write("image.png", "2");
    folder.Write("other.png", "3");
    EXPECT_EQ(document.fileWatcher.Poll(), 1u);
    document.ClearFileWatches();
    folder.Write("image.png", "4");
    EXPECT_EQ(document.fileWatcher.Poll(), 0u);
    EXPECT_EQ(document.fileWatcher.GetNumFiles(), 0u);
}

} // namespace
} // namespace Vellamorph::FXBase

namespace Vellamorph::FXBase {
namespace {

TEST(DocumentReloads, AChangedSourceFileReloadsTheResourcesThatReflectIt)
{
    TestSupport::LogCapture log;
    ResourceDoubles::Environment env;
    ResourceDoubles::TestResource* watched = env.Add(1, "C:\\media\\a.png");
    watched->SetReflectChanges(true);
    ResourceDoubles::TestResource* unwatched = env.Add(2, "C:\\media\\a.png");
    auto* archive = reinterpret_cast<Core::BaseFileArchive*>(&log);
    Core::FileArchive = archive;

    env.document.ReloadResourcesForFile(u"c:\\MEDIA\\A.PNG");
    EXPECT_EQ(Core::FileArchive, archive);
    Core::FileArchive = nullptr;
    Resource* now = env.manager.FindResourceById(1);
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, static_cast<Resource*>(watched));
    EXPECT_TRUE(now->GetReflectChanges());
    EXPECT_EQ(env.manager.FindResourceById(2), unwatched);
    EXPECT_TRUE(log.Contains("Document::ReloadResource : reloading C:\\media\\a.png"));
}

TEST(DocumentReloads, AQueuedResourceStillHeldIsReloadedAtTheEndOfTheFrame)
{
    ResourceDoubles::Environment env;
    ResourceDoubles::TestResource* held = env.Add(3, "b.png");
    EXPECT_TRUE(env.document.QueueResourceReload(held));
    EXPECT_TRUE(env.document.QueueResourceReload(held));
    EXPECT_EQ(env.document.ProcessPendingReloads(), 2u);
    Resource* now = env.manager.FindResourceById(3);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetFileName(), u"b.png");
    EXPECT_EQ(now->GetRefCount(), 1);
}

TEST(DocumentReloads, WatchesFollowTheResourcesThatReflectChanges)
{
    TestSupport::TempFolder folder;
    ResourceDoubles::Environment env;
    const std::string file = folder.Write("c.png", "1");
    env.Add(4, file)->SetReflectChanges(true);
    env.Add(5, folder.Write("d.png", "1"));
    env.document.RebuildFileWatches();
    EXPECT_EQ(env.document.fileWatcher.GetNumFiles(), 1u);
    folder.Write("c.png", "2");
    Resource* before = env.manager.FindResourceById(4);
    EXPECT_EQ(env.document.fileWatcher.Poll(), 1u);
    EXPECT_NE(env.manager.FindResourceById(4), before);
}

} // namespace
} // namespace Vellamorph::FXBase
