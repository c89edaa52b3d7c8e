/*
 * Tests how the child-window registry keeps, broadcasts to and drops windows. Probe windows write
 * each symbol they receive as "name:symbol" into a shared log, and they may run a hook while
 * receiving. The hook lets a test end, close or add windows in the middle of a broadcast. The
 * fixture owns the log and the registry. Tests delete windows by hand, or leave windows that were
 * ended or closed to Qt's deferred deletion, which flushDeletes runs at once.
 */
#include "shell/child_window_registry.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include <functional>

namespace vldx::shell {
namespace {

// A child window that notes what reaches it and may act while receiving.
class ProbeWindow : public ui::ChildWindow {
public:
    // Passing false for receives makes a window that broadcasts skip, as E is below.
    explicit ProbeWindow(std::vector<QString>* log, QString name, bool receives = true) : log_(log), receives_(receives)
    {
        setObjectName(name);
    }
    bool receivesBroadcasts() const override { return receives_; }
    void receiveBroadcastMessage(const QString& symbol) override
    {
        log_->push_back(objectName() + QLatin1Char(':') + symbol);
        // The hook runs after the log entry, so a window that ends itself is still logged for that
        // broadcast.
        if (onReceive) onReceive();
    }
    std::function<void()> onReceive;

private:
    std::vector<QString>* log_;
    bool receives_;
};

class ChildWindowRegistryTest : public ::testing::Test {
protected:
    ProbeWindow* make(const QString& name, bool receives = true) { return new ProbeWindow(&log_, name, receives); }
    // Delivers only the posted deferred-delete events, so windows scheduled for deletion are
    // destroyed now, without running an event loop.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::vector<QString> log_;
    ChildWindowRegistry registry_;
};

TEST_F(ChildWindowRegistryTest, BroadcastReachesRegisteredReceiversInOrderButNotTheSender)
{
    auto* a = make("A");
    auto* b = make("B");
    auto* editWindow = make("E", false);
    auto* c = make("C");
    for (auto* w : {a, b, editWindow, c}) registry_.add(w);

    // B is the sender and E takes no broadcasts, so only A and C log, in the order they were
    // added.
    registry_.broadcast(b, "RIDUDE");

    EXPECT_EQ(log_, (std::vector<QString>{"A:RIDUDE", "C:RIDUDE"}));
    for (auto* w : {a, b, editWindow, c}) delete w;
}

TEST_F(ChildWindowRegistryTest, DuplicatesAndUnknownWindowsOnRemove)
{
    auto* a = make("A");
    auto* b = make("B");
    registry_.add(a);
    registry_.add(b);
    // a is now registered twice; remove drops only its first entry, leaving b and then the second
    // a.
    registry_.add(a);
    registry_.remove(a);
    EXPECT_EQ(registry_.windows(), (std::vector<ui::ChildWindow*>{b, a}));
    // Removing a window that was never added changes nothing.
    ProbeWindow stranger(&log_, "S");
    registry_.remove(&stranger);
    EXPECT_EQ(registry_.count(), 2);
    delete a;
    delete b;
}

TEST_F(ChildWindowRegistryTest, AWindowLeavesWhenItClosesHoweverItCloses)
{
    auto* closedByBox = make("A");
    auto* destroyed = make("B");
    registry_.add(closedByBox);
    registry_.add(destroyed);
    registry_.add(closedByBox);
    QPointer<ui::ChildWindow> watch(closedByBox);

    // Closing takes out every entry of the window, duplicates included, and schedules its
    // deletion; the watch sees that deletion after the flush.
    closedByBox->close();
    delete destroyed;

    EXPECT_EQ(registry_.count(), 0);
    flushDeletes();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(ChildWindowRegistryTest, WindowsThatCloseDuringABroadcastAreNeitherCalledNorDeletedUntilItReturns)
{
    auto* a = make("A");
    auto* b = make("B");
    auto* c = make("C");
    auto* d = make("D");
    for (auto* w : {a, b, c, d}) registry_.add(w);
    QPointer<ui::ChildWindow> watchA(a), watchC(c);
    // B ends itself and C, and then makes the pending deletes run as a nested
    // event loop would.
    b->onReceive = [&] {
        b->endWindow();
        c->endWindow();
        flushDeletes();
        EXPECT_FALSE(watchC.isNull());
    };
    a->onReceive = [&] { a->endWindow(); };

    registry_.broadcast(nullptr, "FIXCASE");

    // C, ended by B before its turn, is never called. A and B end themselves while receiving, so
    // both are logged, and only D stays registered.
    EXPECT_EQ(log_, (std::vector<QString>{"A:FIXCASE", "B:FIXCASE", "D:FIXCASE"}));
    EXPECT_EQ(registry_.windows(), (std::vector<ui::ChildWindow*>{d}));
    flushDeletes();
    EXPECT_TRUE(watchA.isNull());
    EXPECT_TRUE(watchC.isNull());
    delete d;
}

TEST_F(ChildWindowRegistryTest, AWindowRegisteredDuringABroadcastIsReachedByIt)
{
    auto* a = make("A");
    auto* late = make("L");
    registry_.add(a);
    a->onReceive = [&] {
        if (registry_.count() == 1) registry_.add(late);
    };
    // L, added while A receives, is reached in the same broadcast, after A.
    registry_.broadcast(nullptr, "PACKAGEIN");
    EXPECT_EQ(log_, (std::vector<QString>{"A:PACKAGEIN", "L:PACKAGEIN"}));
    delete a;
    delete late;
}

TEST_F(ChildWindowRegistryTest, CloseAllEndsEveryWindow)
{
    // On an empty registry, closeAll still reports true.
    EXPECT_TRUE(registry_.closeAll());
    registry_.add(make("A"));
    registry_.add(make("B"));
    EXPECT_TRUE(registry_.closeAll());
    EXPECT_EQ(registry_.count(), 0);
    // These two windows are not deleted by hand; flushing runs the deletions that their ending
    // scheduled.
    flushDeletes();
}

}  // namespace
}  // namespace vldx::shell
