#include "Vellamorph-Core/Core/System/TUIOHandler.h"

#include <gtest/gtest.h>

using namespace Vellamorph;
using Core::TUIOHandler;

namespace {

class CountingListener : public Core::TUIOHandlerListener {
public:
    explicit CountingListener(int& deletions) : m_deletions(deletions) {}
    ~CountingListener() override { ++m_deletions; }

private:
    int& m_deletions;
};

TEST(TUIOHandler, ConstructedEmptyDisconnectedAndCurrent)
{
    TUIOHandler handler;
    EXPECT_EQ(TUIOHandler::instance, &handler);
    EXPECT_EQ(handler.objects.count, 0u);
    EXPECT_EQ(handler.blobs.count, 0u);
    EXPECT_EQ(handler.cursors.count, 0u);
    EXPECT_EQ(handler.cursors.data, nullptr);
    EXPECT_EQ(handler.cursors.capacity, 0u);
    EXPECT_FALSE(handler.cursors.borrowed);
    EXPECT_EQ(handler.listener, nullptr);
    EXPECT_FALSE(handler.IsConnected());
    EXPECT_FALSE(handler.timer.IsRunning());
}

TEST(TUIOHandler, DestroyedWithoutConnectingLeavesNoInstance)
{
    {
        TUIOHandler handler;
    }
    EXPECT_EQ(TUIOHandler::instance, nullptr);
}

TEST(TUIOHandler, DestructionDeletesTheListenerOnce)
{
    int deletions = 0;
    {
        TUIOHandler handler;
        handler.listener = new CountingListener(deletions);
        handler.cursors.PushBack(Core::TUIOCursorEntry{0.5f, 0.5f, 0.5f, 0.5f, 3, 1.0f, 0.0f});
        handler.objects.PushBack(Core::TUIOObjectEntry{});
        EXPECT_TRUE(handler.IsConnected());
    }
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(TUIOHandler::instance, nullptr);
}

TEST(TUIOHandler, DisconnectDeletesTheListenerAndIsSafeTwice)
{
    int deletions = 0;
    TUIOHandler handler;
    handler.listener = new CountingListener(deletions);
    handler.Disconnect();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(handler.listener, nullptr);
    handler.Disconnect();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(TUIOHandler::instance, &handler);
}

TEST(TUIOHandler, TheLatestHandlerIsCurrentAndAnyDestructionClearsIt)
{
    auto* first = new TUIOHandler;
    TUIOHandler second;
    EXPECT_EQ(TUIOHandler::instance, &second);
    delete first;
    EXPECT_EQ(TUIOHandler::instance, nullptr);
}

TEST(TUIOHandler, BorrowedRecordsAreNotFreed)
{
    static Core::TUIOBlobEntry storage[1] = {{0.1f, 0.2f, 0.1f, 0.2f, 0.3f, 0.4f, 45.0f, 9, 2.0f, 0.0f}};
    {
        TUIOHandler handler;
        handler.blobs.Borrow(storage, 1);
    }
    EXPECT_EQ(storage[0].sessionId, 9);
}

} // namespace
