#pragma once
// Kill points for tests of work that must survive its process being killed:
// in a forked child, the process ends at once just before its n-th change to
// a table, index or journal file of the servers it opens (or before another
// step a test counts with writePoint()), leaving the files as a kill at that
// moment leaves them. It can also fail every such change, as a full disk does.

#include <unistd.h>

#include "tables/run_settings.h"
#include "xbase/file_io.h"

namespace vldx::testing {

inline constexpr int kStoppedBeforeWrite = 77;  // the child's exit code when it stopped

namespace killpoints {
inline long seen = 0;
inline long stopAt = 0;
inline int failWith = 0;
}  // namespace killpoints

// One more write or step; the process ends here when it is the chosen one.
inline void writePoint()
{
    if (++killpoints::seen == killpoints::stopAt) ::_exit(kStoppedBeforeWrite);
}

class KillPointFiles : public xbase::FileAccess {
public:
    int write(int fd, const std::string& path, const void* in, std::size_t size, std::uint64_t offset) override
    {
        if (const int err = change()) return err;
        return FileAccess::write(fd, path, in, size, offset);
    }
    int truncate(int fd, const std::string& path, std::uint64_t size) override
    {
        if (const int err = change()) return err;
        return FileAccess::truncate(fd, path, size);
    }
    int create(const std::string& path, xbase::UniqueFd* out) override
    {
        if (const int err = change()) return err;
        return FileAccess::create(path, out);
    }
    int remove(const std::string& path) override
    {
        if (const int err = change()) return err;
        return FileAccess::remove(path);
    }

private:
    static int change()
    {
        writePoint();
        return killpoints::failWith;
    }
};

inline KillPointFiles& killPointFiles()
{
    static KillPointFiles files;
    return files;
}

// From now on, counts the changes of the servers opened and ends the process
// before the n-th; with 0 it only counts them.
inline void stopBeforeWrite(long n)
{
    killpoints::seen = 0;
    killpoints::stopAt = n;
    tables::setFileAccess(&killPointFiles());
}

inline long writesCounted() { return killpoints::seen; }

// Every change of the servers opened from now on fails with `err`; 0 ends it.
inline void failWrites(int err)
{
    killpoints::failWith = err;
    tables::setFileAccess(err != 0 ? &killPointFiles() : nullptr);
}

}  // namespace vldx::testing
