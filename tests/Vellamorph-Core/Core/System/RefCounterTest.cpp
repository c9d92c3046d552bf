#include "Vellamorph-Core/Core/System/RefCounter.h"

#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Vellamorph;

namespace {

struct Counted : Core::RefCounter {
    explicit Counted(int* d) : destroyed(d) {}
    ~Counted() override { ++*destroyed; }
    void ForceCount(int32_t c) { m_refCount = c; }
    int* destroyed;
};

TEST(RefCounter, CountsAndDeletesOnce)
{
    int destroyed = 0;
    auto* o = new Counted(&destroyed);
    EXPECT_EQ(o->GetRefCount(), 1);
    EXPECT_EQ(o->AddRef(), 1);
    EXPECT_EQ(o->GetRefCount(), 2);
    EXPECT_EQ(o->Release(), 1);
    EXPECT_EQ(o->Release(), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCounter, AddRefAtZeroAssertsAndStillIncrements)
{
    TestSupport::LogCapture log;
    int destroyed = 0;
    Counted o(&destroyed);
    o.ForceCount(0);
    EXPECT_EQ(o.AddRef(), 0);
    EXPECT_EQ(o.GetRefCount(), 1);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].condition, "m_refCount>0");
    EXPECT_EQ(log.records[0].message, "adding refcount on 0 refcount object");
    o.ForceCount(0);
}

TEST(RefCounter, ReleaseAtZeroAssertsAndDeletesNothing)
{
    TestSupport::LogCapture log;
    int destroyed = 0;
    auto* o = new Counted(&destroyed);
    o->ForceCount(0);
    EXPECT_EQ(o->Release(), -1);
    EXPECT_EQ(destroyed, 0);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "object is allready released");
    o->ForceCount(0);
    delete o;
}

TEST(RefCounter, DeletingLiveObjectAssertsOnce)
{
    TestSupport::LogCapture log;
    int destroyed = 0;
    delete new Counted(&destroyed);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].condition, "m_refCount==0");
    EXPECT_EQ(log.records[0].message, "deleting refcount object with more then 0 references");
}

TEST(RefCounter, WatchedObjectTracesEveryChange)
{
    TestSupport::LogCapture log;
    int destroyed = 0;
    auto* o = new Counted(&destroyed);
    Core::RefCounter::Watch(o);
    o->AddRef();
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 0);
    EXPECT_EQ(log.records[0].message.rfind("RefCounter::AddRef 0x", 0), 0u);
    EXPECT_EQ(log.records[0].message.substr(log.records[0].message.size() - 2), ",1");
    log.Clear();
    o->Release();
    o->Release();
    ASSERT_EQ(log.records.size(), 3u);
    EXPECT_EQ(log.records[1].message.substr(log.records[1].message.size() - 2), ",1");
    EXPECT_EQ(log.records[2].message.substr(log.records[2].message.size() - 2), ",0");
    EXPECT_EQ(destroyed, 1);
}

} // namespace
