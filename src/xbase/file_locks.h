#pragma once
// Advisory locks on single bytes far past any table's data, held through
// open-file-description locks: they conflict between two descriptors even
// inside one process, so that two instances of one table keep each other out
// exactly as two programs do.

#include <chrono>
#include <cstdint>
#include <functional>

namespace vldx::xbase {

enum class LockByte : std::int64_t {
    OpenMode = 0x7FFFFF00,  // each instance: read = shared open, write = exclusive open
    Process = 0x7FFFFF01,   // each process's file state: read while the process has the table
    // 0x7FFFFF02 was an append lock of ours, taken no more: the family's serves.
    File = 0x7FFFFF03,  // the user's file lock
};

// The bytes that the DBFNTX family of xBase programs locks, in the table file
// and in each index file. Each lock of ours that guards what one of theirs
// guards takes their byte too, so that those programs and ours keep each
// other out (their fcntl locks and our descriptions' locks conflict).
namespace family {
inline constexpr std::int64_t kBase = 1'000'000'000;
// Table: the header, from an append's look at the count to its count write;
// those programs wait for it without limit, so it is held for no more.
inline constexpr std::int64_t kAppend = kBase;
// Table: record n while it changes, from before it is read.
constexpr std::int64_t recordByte(std::uint32_t recno) { return kBase + recno; }
// Table: the whole file, every record's byte.
inline constexpr std::int64_t kFileStart = kBase + 1;
inline constexpr std::int64_t kFileLength = kBase;
// Index: shared while it is read, exclusive while it changes.
inline constexpr std::int64_t kIndex = kBase;
}  // namespace family

// Turnstiles make our processes' waits fair. On Linux an unlock wakes the
// waiters but hands the lock to none of them, so a holder that wants it
// again at once gets it first, time after time. A turnstile is a byte just
// beside a lock's range that no other lock touches: a waiter of ours holds
// it while it waits, and in every slot of kTurnSlot but the first of each
// kTurnSlotsInCycle a taker of ours locks it together with the range, in the
// same call, so that a queued waiter makes the take fail; the taker then
// waits its turn, and the waiter gets the lock at the holder's release. In
// that first slot, takes leave the turnstile alone, which lets takers pass
// one that a stopped waiter holds; a waiter takes it between a holder's
// changes, or then. An uncontended take costs no call more. The locks that
// have one, the index's and the family's append lock, are the ones a holder
// takes again at once (appends and index changes in a row); the DBFNTX
// family's programs lock neither turnstile.
enum class Turnstile { None, Before, After };
inline constexpr std::chrono::microseconds kTurnSlot{1'000};
inline constexpr std::int64_t kTurnSlotsInCycle = 4;

// One lock: `length` bytes from `start`, where it has one on which side its
// turnstile lies, and how long a waiter of ours leaves a holder that writes
// alone before it looks again (none: at once). A lock that leaves its holder
// has its turnstile after the range: its waiters mark themselves past it.
struct LockSpan {
    std::int64_t start = 0;
    std::int64_t length = 1;
    Turnstile turnstile = Turnstile::None;
    std::chrono::microseconds leaveHolder{0};

    constexpr std::int64_t turnstileByte() const
    {
        return turnstile == Turnstile::Before ? start - 1 : turnstile == Turnstile::After ? start + length : -1;
    }
    // Where waiters of ours that leave the holder mark themselves, a byte
    // each: past a turnstile after the range, which no other lock touches.
    constexpr std::int64_t waitersStart() const { return start + length + 1; }
};
inline constexpr std::int64_t kWaiterBytes = 64;

// A lock on one byte, without a turnstile.
constexpr LockSpan byteLock(std::int64_t byte) { return {byte, 1, Turnstile::None}; }

// An index's lock of ours: its header page up to the family's byte as one
// range (nothing locks the bytes between), so that one call takes both; its
// turnstile is the byte after. A change after another writer's reads its
// pages again and costs about twice one after the same writer's, so a
// waiter leaves a writing holder a turn of several changes before it looks
// again and queues: kLeaveIndexHolder among five writers and more, less
// among fewer (see leaveFor).
inline constexpr std::int64_t kIndexLockLength = family::kIndex + 1;
inline constexpr std::chrono::microseconds kLeaveIndexHolder{8'000};
inline constexpr LockSpan kIndexLock{0, kIndexLockLength, Turnstile::After, kLeaveIndexHolder};
static_assert(kIndexLock.turnstile == Turnstile::After, "its waiters mark themselves past the turnstile");
// The family's append lock, with its turnstile on the byte before.
inline constexpr LockSpan kAppendLock{family::kAppend, 1, Turnstile::Before};
// The family's file lock.
inline constexpr LockSpan kFileLock{family::kFileStart, family::kFileLength, Turnstile::None};

enum class LockMode { Read, Write };

// How long a user's action may wait for locks in all before their holders are
// taken to be busy: one that was stopped or hangs must not hang the user too.
constexpr std::chrono::milliseconds kLockPatience{10'000};

// One user's action, such as a table operation: the waits for locks on this
// thread while one is alive draw from one kLockPatience, that of the
// outermost, so that an action that meets several busy locks, or one lock
// several times, still gives up within it.
class ActionWaits {
public:
    // A shorter `patience` is for tests, which then need not wait ten seconds.
    explicit ActionWaits(std::chrono::milliseconds patience = kLockPatience);
    ~ActionWaits();
    ActionWaits(const ActionWaits&) = delete;
    ActionWaits& operator=(const ActionWaits&) = delete;

private:
    bool outermost_;
};

// One wait for locks, of up to `patience` or what the action under way has
// left; the time it lasts is drawn from the action's. A wait within another
// ends with it and draws nothing more.
class LockWait {
public:
    explicit LockWait(std::chrono::milliseconds patience,
                      std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now());
    ~LockWait();
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;
    bool over() const { return std::chrono::steady_clock::now() >= deadline_; }
    std::chrono::steady_clock::time_point deadline() const { return deadline_; }

private:
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point deadline_;
    bool outermost_;
};

// Takes `lock`, trying again while another description holds a conflicting
// one, for a LockWait of `patience` (zero: one try; one try too once the
// action under way used up its time), in turn with our other processes
// where the lock has a turnstile. false with *err = EAGAIN when another
// holder kept it that long, or errno on any other failure (a descriptor
// that cannot carry that kind of lock).
bool lockRange(int fd, const LockSpan& lock, LockMode mode, std::chrono::milliseconds patience, int* err = nullptr);
// Lets go of the lock, and of its turnstile where this description holds it.
void unlockRange(int fd, const LockSpan& lock);

// false when another description holds a conflicting lock (or the descriptor
// cannot carry that kind of lock); *err gets errno then.
bool tryLock(int fd, LockByte byte, LockMode mode, int* err = nullptr);
// Waits for the lock up to kLockPatience; see lockRange.
bool waitLock(int fd, LockByte byte, LockMode mode, int* err = nullptr);
void unlock(int fd, LockByte byte);
// true when another description holds a lock that would keep `mode` out.
bool heldByOther(int fd, LockByte byte, LockMode mode);
bool rangeHeldByOther(int fd, std::int64_t start, std::int64_t length, LockMode mode);
// Gives `visit(from, to)` each lock that other descriptions hold within the
// `length` bytes from `start` and that would keep `mode` out (the part of it
// within them), until it says false: one look per lock met, and one more.
void visitLocksHeldByOthers(int fd, std::int64_t start, std::int64_t length, LockMode mode,
                            const std::function<bool(std::int64_t from, std::int64_t to)>& visit);

}  // namespace vldx::xbase
