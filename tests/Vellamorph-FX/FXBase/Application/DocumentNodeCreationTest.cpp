#include "Vellamorph-FX/FXBase/Resource/DummyResource.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"
#include "Vellamorph-FX/FXBase/Resource/Resource.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tests/Vellamorph-FX/FXBase/Application/NodeTestSupport.h"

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
    auto* resource = new DummyResource(nullptr);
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
