// Whatever window or command a user's key or click reaches, the table calls
// it makes wait for locks ten seconds in all, not ten each.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/temp_dir.h"
#include "support/peer.h"
#include "xbase/file_io.h"
#include "xbase/file_locks.h"

namespace {

using namespace vldx::xbase;
using vldx::testing::Peer;
using vldx::testing::PeerArgs;

bool lockIndex(int fd, std::chrono::milliseconds patience)
{
    // As each table call does: one action of its own, within the user's.
    const ActionWaits call;
    return lockRange(fd, kIndexLock, LockMode::Write, patience);
}

// Holds FILE's index lock and stops, as a program someone stopped does.
VLDX_PEER(HoldAndStop)(const PeerArgs& args, vldx::testing::PeerIo& io)
{
    const UniqueFd fd(::open(args.at(0).c_str(), O_RDWR | O_CLOEXEC));
    if (!lockIndex(fd.get(), std::chrono::milliseconds(0))) return 1;
    io.sendByte('h');
    vldx::testing::stopForGood();
}

// Holds FILE's index lock and lets it go as soon as a waiter of ours queues.
VLDX_PEER(LetAWaiterIn)(const PeerArgs& args, vldx::testing::PeerIo& io)
{
    const UniqueFd fd(::open(args.at(0).c_str(), O_RDWR | O_CLOEXEC));
    if (!lockIndex(fd.get(), std::chrono::milliseconds(0))) return 1;
    io.sendByte('r');
    while (!rangeHeldByOther(fd.get(), kIndexLock.turnstileByte(), 1, LockMode::Write)) ::usleep(100);
    unlockRange(fd.get(), kIndexLock);
    return 0;
}

class KeyWidget : public QWidget {
public:
    std::function<void()> onKey;

protected:
    void keyPressEvent(QKeyEvent*) override { onKey(); }
};

// The first lock's holder is stopped, so the key's first call waits out the
// limit; the second lock's holder lets any waiter in, so only a call given
// no wait at all misses it.
TEST(UserAction, AKeyWaitsForLocksTheLimitInAllHoweverManyCallsItMakes)
{
    const vldx::testing::TempDir dir;
    const std::string first = dir / "first.ntx";
    const std::string second = dir / "second.ntx";
    for (const std::string& name : {first, second}) UniqueFd(::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    Peer stopped("HoldAndStop", {first});
    ASSERT_EQ(stopped.readByte(), 'h');
    Peer yielding("LetAWaiterIn", {second});
    ASSERT_EQ(yielding.readByte(), 'r');
    const UniqueFd mine(::open(first.c_str(), O_RDWR | O_CLOEXEC));
    const UniqueFd other(::open(second.c_str(), O_RDWR | O_CLOEXEC));

    KeyWidget widget;
    bool firstGot = true;
    bool secondGot = true;
    widget.onKey = [&] {
        firstGot = lockIndex(mine.get(), kLockPatience);
        secondGot = lockIndex(other.get(), kLockPatience);
    };
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &key);
    EXPECT_FALSE(firstGot);
    EXPECT_FALSE(secondGot);

    // The next key is another action, with its own limit: it gets the lock.
    widget.onKey = [&] { secondGot = lockIndex(other.get(), kLockPatience); };
    QCoreApplication::sendEvent(&widget, &key);
    EXPECT_TRUE(secondGot);
    EXPECT_EQ(yielding.wait(), 0);
    stopped.kill();
}

}  // namespace
