#include "xbase/file_locks.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vldx::xbase {
namespace {

using Clock = std::chrono::steady_clock;

struct flock rangeOf(std::int64_t start, std::int64_t length, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;  // required by the OFD commands
    return fl;
}

short typeOf(LockMode mode) { return mode == LockMode::Read ? F_RDLCK : F_WRLCK; }

// One try: 0, EAGAIN while another description holds a conflicting lock, or errno.
int tryRange(int fd, const LockSpan& lock, LockMode mode)
{
    struct flock fl = rangeOf(lock.start, lock.length, typeOf(mode));
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EACCES ? EAGAIN : errno;
    }
}

// The lock's range with its turnstile, which lies just before or just after it.
LockSpan withTurnstile(const LockSpan& lock)
{
    if (lock.turnstile == Turnstile::None) return lock;
    return {std::min(lock.start, lock.turnstileByte()), lock.length + 1, Turnstile::None};
}

// The slots in which takes lock the turnstile with the range: alike in all
// our processes on one machine, and in step enough across machines.
bool turnstileSlot(Clock::time_point now) { return (now.time_since_epoch() / kTurnSlot) % kTurnSlotsInCycle != 0; }

// A waiter in turn for a lock looks every kLookOften for the first
// kLookOftenFor of its wait: the turnstile may lie free for only a few calls
// between two of a holder's changes, and a waiter that misses it waits out
// another turn. A wait that lasts longer, as for a holder that stopped,
// backs off.
constexpr std::chrono::microseconds kLookOften{25};
constexpr std::chrono::milliseconds kLookOftenFor{100};

// A queued waiter's next look. In a turnstile slot the holder lets go at its
// next take, within one of its changes: the waiter looks again soon, lest
// the lock lie idle until a later look. Else at the next slot's start, or
// after `pause` if that comes first.
Clock::time_point nextLook(Clock::time_point now, std::chrono::microseconds pause)
{
    constexpr std::chrono::microseconds soon{50};
    if (turnstileSlot(now)) return now + soon;
    const Clock::time_point slotEnd{(now.time_since_epoch() / kTurnSlot + 1) * kTurnSlot};
    return std::min(now + pause, slotEnd);
}

// Marks this description as one of the lock's waiters: the byte it holds,
// or -1 where the few it tried were all taken (it then goes uncounted).
std::int64_t markWaiting(int fd, const LockSpan& lock)
{
    const auto pid = static_cast<std::int64_t>(::getpid());
    for (std::int64_t i = 0; i < 4; ++i) {
        const std::int64_t byte = lock.waitersStart() + (pid + i) % kWaiterBytes;
        if (tryRange(fd, byteLock(byte), LockMode::Write) == 0) return byte;
    }
    return -1;
}

// How long a waiter leaves a writing holder, by the other waiters of ours
// (one of them about to hold it, or else the holder). A turn lasts about the
// leave over the others and the worst wait about the leave. Within a turn
// the index lies idle while its holder does its table work, so the writers
// go at one writer's pace whatever the turn, and each turn's start costs
// about a change more: among four writers a leave of 1-2 ms lost more to the
// turns' starts than the shorter waits gained. The whole leave comes only at
// four others, as a waiter among a few users who open the table and set its
// index right once waited out the whole leave for nothing.
std::chrono::microseconds leaveFor(int fd, const LockSpan& lock)
{
    constexpr std::int64_t kOthersForWholeLeave = 4;
    constexpr std::chrono::microseconds kLeastLeave{1'000};
    std::int64_t others = 0;
    visitLocksHeldByOthers(fd, lock.waitersStart(), kWaiterBytes, LockMode::Write,
                           [&](std::int64_t from, std::int64_t to) {
                               others += to - from;
                               return true;
                           });
    others = std::clamp<std::int64_t>(others, 1, kOthersForWholeLeave);
    return std::max(kLeastLeave, lock.leaveHolder * others * others / (kOthersForWholeLeave * kOthersForWholeLeave));
}

// The wait left to the action under way on this thread, and the deadline of
// the wait under way.
struct Waits {
    bool inAction = false;
    Clock::duration left{};
    bool waiting = false;
    Clock::time_point deadline{};
};
thread_local Waits waits;

// Whether a wait begun now may last at all: not once the action under way, or
// the wait this one is part of, has used up its time.
bool mayWait()
{
    if (waits.waiting) return Clock::now() < waits.deadline;
    return !waits.inAction || waits.left > Clock::duration::zero();
}

}  // namespace

ActionWaits::ActionWaits(std::chrono::milliseconds patience) : outermost_(!waits.inAction)
{
    if (!outermost_) return;
    waits.inAction = true;
    waits.left = patience;
}

ActionWaits::~ActionWaits()
{
    if (outermost_) waits.inAction = false;
}

LockWait::LockWait(std::chrono::milliseconds patience, Clock::time_point start)
    : start_(start), outermost_(!waits.waiting)
{
    Clock::duration allowed = patience;
    if (waits.inAction) allowed = std::min(allowed, waits.left);
    deadline_ = start + allowed;
    if (outermost_) {
        waits.waiting = true;
        waits.deadline = deadline_;
    } else {
        deadline_ = std::min(deadline_, waits.deadline);
    }
}

LockWait::~LockWait()
{
    if (!outermost_) return;
    waits.waiting = false;
    if (waits.inAction) waits.left = std::max(Clock::duration{}, waits.left - (Clock::now() - start_));
}

bool lockRange(int fd, const LockSpan& lock, LockMode mode, std::chrono::milliseconds patience, int* err)
{
    const Clock::time_point now = Clock::now();
    if (!mayWait()) patience = std::chrono::milliseconds::zero();
    // A single try queues for nothing, and a stopped waiter cannot refuse it.
    const bool fair = patience.count() > 0 && lock.turnstile != Turnstile::None;
    const LockSpan range{lock.start, lock.length, Turnstile::None};
    const LockSpan full = withTurnstile(lock);
    const LockSpan turnstile = byteLock(lock.turnstileByte());
    // The range, with the turnstile in its slots: a waiter that holds it then keeps the take out.
    const auto take = [&](Clock::time_point at) {
        return tryRange(fd, fair && turnstileSlot(at) ? full : range, mode);
    };
    int why = take(now);
    if (why == 0) return true;
    bool queued = false;        // this description holds the turnstile
    std::int64_t waiting = -1;  // the byte that marks this description as a waiter
    if (why == EAGAIN && patience.count() > 0) {
        // Polled rather than waited for in the kernel: a blocking wait has no limit.
        const LockWait wait(patience, now);
        // Only a writer's turn is left to it: after a reader's, nothing is read
        // again. A writer's lock is what keeps a read out.
        if (lock.leaveHolder.count() > 0 && rangeHeldByOther(fd, range.start, range.length, LockMode::Read)) {
            waiting = markWaiting(fd, lock);
            std::this_thread::sleep_until(std::min(now + leaveFor(fd, lock), wait.deadline()));
        }
        auto pause = fair ? kLookOften : std::chrono::microseconds(200);
        for (;;) {
            // The turnstile in the waiter's own mode: a writer's keeps readers out too.
            if (fair && !queued) {
                why = tryRange(fd, turnstile, mode);
                if (why != 0 && why != EAGAIN) break;
                queued = why == 0;
            }
            why = queued ? tryRange(fd, full, mode) : take(Clock::now());
            if (why == 0) break;
            if (why != EAGAIN || wait.over()) break;
            if (queued)
                std::this_thread::sleep_until(nextLook(Clock::now(), pause));
            else
                std::this_thread::sleep_for(pause);
            // A fair wait backs off only once it has lasted kLookOftenFor; a
            // queued one still looks within each slot (nextLook).
            if (!fair || Clock::now() - now >= kLookOftenFor)
                pause = std::min(pause * 2, std::chrono::microseconds(fair ? 1'000 : 50'000));
        }
    }
    if (waiting >= 0) unlockRange(fd, byteLock(waiting));
    if (why == 0) return true;
    if (queued) unlockRange(fd, turnstile);
    if (err) *err = why;
    return false;
}

void unlockRange(int fd, const LockSpan& lock)
{
    const LockSpan full = withTurnstile(lock);
    struct flock fl = rangeOf(full.start, full.length, F_UNLCK);
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

bool tryLock(int fd, LockByte byte, LockMode mode, int* err)
{
    return lockRange(fd, byteLock(static_cast<std::int64_t>(byte)), mode, std::chrono::milliseconds(0), err);
}

bool waitLock(int fd, LockByte byte, LockMode mode, int* err)
{
    return lockRange(fd, byteLock(static_cast<std::int64_t>(byte)), mode, kLockPatience, err);
}

void unlock(int fd, LockByte byte) { unlockRange(fd, byteLock(static_cast<std::int64_t>(byte))); }

bool heldByOther(int fd, LockByte byte, LockMode mode)
{
    return rangeHeldByOther(fd, static_cast<std::int64_t>(byte), 1, mode);
}

void visitLocksHeldByOthers(int fd, std::int64_t start, std::int64_t length, LockMode mode,
                            const std::function<bool(std::int64_t from, std::int64_t to)>& visit)
{
    // A look names one lock in the range; the parts on either side of it are looked at again.
    std::vector<std::pair<std::int64_t, std::int64_t>> open{{start, start + length}};
    while (!open.empty()) {
        const auto [from, to] = open.back();
        open.pop_back();
        if (from >= to) continue;
        struct flock fl = rangeOf(from, to - from, typeOf(mode));
        if (::fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type == F_UNLCK) continue;
        const std::int64_t lockFrom = std::max<std::int64_t>(from, fl.l_start);
        const std::int64_t lockTo = fl.l_len == 0 ? to : std::min<std::int64_t>(to, fl.l_start + fl.l_len);
        if (lockFrom >= lockTo) continue;
        if (!visit(lockFrom, lockTo)) return;
        open.emplace_back(from, lockFrom);
        open.emplace_back(lockTo, to);
    }
}

bool rangeHeldByOther(int fd, std::int64_t start, std::int64_t length, LockMode mode)
{
    struct flock fl = rangeOf(start, length, typeOf(mode));
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

}  // namespace vldx::xbase
