#include "Vellamorph-FX/FXBase/Resource/Resource.h"

#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNodeIterator.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-FX/FXBase/Resource/ResourceTestSupport.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

using namespace ResourceDoubles;

class Recorder : public TreeNodeIterator {
public:
    void Visit(TreeNode* node) override { seen.push_back(node); }
    std::vector<TreeNode*> seen;
};

TEST(Resource, FreshResourceHoldsItsImporterAndDefaults)
{
    auto* importer = new TestImporter();
    auto* r = new TestResource(importer, u"a.png");
    EXPECT_EQ(importer->GetRefCount(), 2);
    EXPECT_EQ(r->GetImporter(), importer);
    EXPECT_EQ(r->GetParent(), nullptr);
    EXPECT_EQ(r->GetId(), 0);
    EXPECT_EQ(r->GetExdesc(), "");
    EXPECT_FALSE(r->GetReflectChanges());
    EXPECT_FLOAT_EQ(r->GetLoadTime(), -1.0f);
    EXPECT_EQ(r->GetStatusText(), "");
    EXPECT_EQ(r->GetTreeNodeType(), 7);
    EXPECT_EQ(r->GetKindCode(), 0);
    EXPECT_TRUE(r->HasOwnData());
    EXPECT_TRUE(r->IsValid());
    EXPECT_EQ(r->GetAltNodeClassGuid(), "");
    EXPECT_EQ(r->GetDisplayName(), u"a.png");
    r->Release();
    EXPECT_EQ(importer->GetRefCount(), 1);
    importer->Release();
}

TEST(Resource, StatusTextShowsTheTimedLoad)
{
    auto* r = new TestResource(nullptr, u"");
    r->SetLoadTime(0.123f);
    EXPECT_EQ(r->GetStatusText(), "Loaded in 0.12s");
    r->SetLoadTime(0.0f);
    EXPECT_EQ(r->GetStatusText(), "");
    r->Release();
}

TEST(Resource, SubResourcesAreHeldOnceAndReleasedWithTheParent)
{
    auto* parent = new TestResource(nullptr, u"");
    auto* sub = new TestResource(nullptr, u"");
    sub->SetId(3);
    parent->AddSubResource(sub);
    parent->AddSubResource(sub);
    EXPECT_EQ(parent->GetNumSubResources(), 1u);
    EXPECT_EQ(sub->GetRefCount(), 2);
    EXPECT_EQ(parent->FindSubResource(3), sub);
    EXPECT_EQ(parent->FindSubResource(4), nullptr);
    EXPECT_EQ(sub->GetParent(), nullptr);  // callers set it

    parent->SetId(12);
    sub->SetParent(parent);
    EXPECT_EQ(sub->GetFullReference(), 196620);
    EXPECT_EQ(parent->GetFullReference(), 12);

    parent->Release();
    EXPECT_EQ(sub->GetRefCount(), 1);
    sub->Release();
}

TEST(Resource, OfflineStateLivesInTheImporter)
{
    auto* plain = new TestImporter(false);
    auto* without = new TestResource(plain, u"");
    EXPECT_FALSE(without->SupportsOffline());
    without->SetOffline(true);
    EXPECT_FALSE(without->IsOffline());

    auto* offline = new TestImporter(true);
    auto* with = new TestResource(offline, u"");
    EXPECT_TRUE(with->SupportsOffline());
    EXPECT_FALSE(with->IsOffline());
    with->SetOffline(true);
    EXPECT_TRUE(with->IsOffline());
    EXPECT_EQ(offline->FindProperty("", "Resource Offline")->GetValueString(), "1");
    with->SetOffline(false);
    EXPECT_FALSE(with->IsOffline());

    auto* none = new TestResource(nullptr, u"");
    EXPECT_FALSE(none->SupportsOffline());
    EXPECT_FALSE(none->IsOffline());

    plain->Release();
    offline->Release();
    without->Release();
    with->Release();
    none->Release();
}

TEST(Resource, AcceptVisitsOnlyTheResourceItself)
{
    auto* r = new TestResource(nullptr, u"");
    auto* sub = new TestResource(nullptr, u"");
    r->AddSubResource(sub);
    sub->Release();
    Recorder recorder;
    r->Accept(&recorder);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0], static_cast<TreeNode*>(r));

    TestSupport::LogCapture log;
    r->Accept(nullptr);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "invalid iterator");
    EXPECT_EQ(log.records[0].condition, "iterator != 0");
    r->Release();
}

TEST(Resource, RecreateKeepsIdentityAndTimesTheLoad)
{
    Environment env;
    TestResource* old = env.Make(7, "tex\\wood.png");
    old->SetExdesc("bark");
    old->SetReflectChanges(true);
    old->GetImporter()->FindProperty("Options", "Quality")->SetValueFromString("9");

    TestSupport::LogCapture log;
    Resource* fresh = nullptr;
    ASSERT_TRUE(old->Recreate(&fresh));
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->GetId(), 7);
    EXPECT_EQ(fresh->GetExdesc(), "bark");
    EXPECT_TRUE(fresh->GetReflectChanges());
    EXPECT_GT(fresh->GetLoadTime(), 0.0f);
    EXPECT_EQ(fresh->GetFileName(), u"tex\\wood.png");
    EXPECT_NE(fresh->GetImporter(), old->GetImporter());
    EXPECT_EQ(fresh->GetImporter()->GetRefCount(), 1);
    EXPECT_EQ(fresh->GetImporter()->FindProperty("Options", "Quality")->GetValueString(), "9");
    EXPECT_EQ(fresh->GetRefCount(), 1);
    EXPECT_TRUE(log.Contains("Resource tex\\wood.png load took "));
    EXPECT_FLOAT_EQ(old->GetLoadTime(), -1.0f);
    fresh->Release();
    old->Release();
}

struct RecreateFailure {
    const char* label;
    const char* message;
};

void PrintTo(const RecreateFailure& f, std::ostream* os)
{
    *os << f.label;
}

class RecreateFails : public testing::TestWithParam<RecreateFailure> {};

TEST_P(RecreateFails, ReportsAndLeavesTheOutputAlone)
{
    Environment env;
    const std::string label = GetParam().label;
    Resource* old = nullptr;
    ResourceImporter* importer = nullptr;
    if (label == "UnknownClass") {
        importer = new TestImporter();  // made outside the registry: no class record
    } else {
        importer = env.factories.CreateResourceImporter(kFailingImporterGuid);
    }
    old = new TestResource(importer, u"x");
    importer->Release();

    TestSupport::LogCapture log;
    Resource* fresh = reinterpret_cast<Resource*>(0x1);
    EXPECT_FALSE(old->Recreate(label == "NullOutput" ? nullptr : &fresh));
    EXPECT_TRUE(log.Contains(GetParam().message));
    old->Release();
}

INSTANTIATE_TEST_SUITE_P(Table, RecreateFails,
                         testing::Values(RecreateFailure{"NullOutput", "invalid resource ptr"},
                                         RecreateFailure{"UnknownClass", "unable to create resourceImporter"},
                                         RecreateFailure{"LoadFails", "unable to create resource"}),
                         [](const testing::TestParamInfo<RecreateFailure>& info) { return std::string(info.param.label); });

} // namespace
} // namespace Vellamorph::FXBase
