#pragma once
// Advisory locks on single bytes far past any table's data, held through
// open-file-description locks: they conflict between two descriptors even
// inside one process, so that two instances of one table keep each other out
// exactly as two programs do.

#include <cstdint>

namespace vldx::xbase {

enum class LockByte : std::int64_t {
    OpenMode = 0x7FFFFF00,  // each instance: read = shared open, write = exclusive open
    Process = 0x7FFFFF01,   // each process's file state: read while the process has the table
    Append = 0x7FFFFF02,    // the header update of an append or a key change, held briefly
    File = 0x7FFFFF03,      // the user's file lock
};

enum class LockMode { Read, Write };

// false when another description holds a conflicting lock (or the descriptor
// cannot carry that kind of lock); *err gets errno then.
bool tryLock(int fd, LockByte byte, LockMode mode, int* err = nullptr);
// Waits for the lock; false only on an error.
bool waitLock(int fd, LockByte byte, LockMode mode);
void unlock(int fd, LockByte byte);
// true when another description holds a lock that would keep `mode` out.
bool heldByOther(int fd, LockByte byte, LockMode mode);

}  // namespace vldx::xbase
