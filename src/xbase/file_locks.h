#pragma once
// Advisory locks on single bytes far past any table's data, held through
// open-file-description locks: they conflict between two descriptors even
// inside one process, so that two instances of one table keep each other out
// exactly as two programs do.

#include <chrono>
#include <cstdint>

namespace vldx::xbase {

enum class LockByte : std::int64_t {
    OpenMode = 0x7FFFFF00,  // each instance: read = shared open, write = exclusive open
    Process = 0x7FFFFF01,   // each process's file state: read while the process has the table
    Append = 0x7FFFFF02,    // the header update of an append or a key change, held briefly
    File = 0x7FFFFF03,      // the user's file lock
};

// Record n's lock is the byte at kRecordLocks + n, past every byte above.
constexpr std::int64_t kRecordLocks = std::int64_t{1} << 32;

enum class LockMode { Read, Write };

// How long a wait for a lock lasts before the holder is taken to be busy: one
// that was stopped or hangs must not hang the user too.
constexpr std::chrono::milliseconds kLockPatience{10'000};

// Takes a lock on `length` bytes from `start`, trying again while another
// description holds a conflicting one, for up to `patience` (zero: one try).
// false with *err = EAGAIN when another holder kept it that long, or errno on
// any other failure (a descriptor that cannot carry that kind of lock).
bool lockRange(int fd, std::int64_t start, std::int64_t length, LockMode mode, std::chrono::milliseconds patience,
               int* err = nullptr);
void unlockRange(int fd, std::int64_t start, std::int64_t length);

// false when another description holds a conflicting lock (or the descriptor
// cannot carry that kind of lock); *err gets errno then.
bool tryLock(int fd, LockByte byte, LockMode mode, int* err = nullptr);
// Waits for the lock up to kLockPatience; see lockRange.
bool waitLock(int fd, LockByte byte, LockMode mode, int* err = nullptr);
void unlock(int fd, LockByte byte);
// true when another description holds a lock that would keep `mode` out.
bool heldByOther(int fd, LockByte byte, LockMode mode);

}  // namespace vldx::xbase
