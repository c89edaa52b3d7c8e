#pragma once
// A file interface for the engine that counts its changes of files (writes,
// truncations, journal makings and removals) and, as a test decides, fails a
// call, lets only the first bytes of a failed write reach the file, or stops
// the process just before the call.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>

#include "xbase/file_io.h"

namespace vldx::testing {

class FaultyFiles : public xbase::FileAccess {
public:
    enum class Kind { Read, Write, Truncate, Sync, Create, Remove };
    struct Call {
        Kind kind;
        const std::string& path;
        std::size_t size;  // of a read or write
        long change;       // 1.. among the changes; 0 for reads and syncs
    };
    struct Fault {
        int error = 0;         // the call fails with it
        std::size_t keep = 0;  // of a failed write, the bytes that still reach the file
        bool stop = false;     // the process ends (with kStopped) before the call
    };
    static constexpr int kStopped = 42;

    // Asked before every call; none: every call goes through.
    std::function<Fault(const Call&)> decide;
    long changes = 0;

    // Stops the process before change `n`.
    void stopBefore(long n)
    {
        changes = 0;
        decide = [n](const Call& c) { return Fault{.stop = c.change == n}; };
    }
    // Fails change `n` with `error`, and every later one when `onward` (a full
    // disk); a failed write puts its first `keep` bytes.
    void failChange(long n, bool onward = false, std::size_t keep = 0, int error = ENOSPC)
    {
        changes = 0;
        decide = [=](const Call& c) {
            const bool hit = c.change != 0 && (onward ? c.change >= n : c.change == n);
            return hit ? Fault{.error = error, .keep = keep} : Fault{};
        };
    }
    void reset()
    {
        changes = 0;
        decide = nullptr;
    }

    int read(int fd, const std::string& path, void* out, std::size_t size, std::uint64_t offset,
             std::size_t* got) override
    {
        if (const int err = ask({Kind::Read, path, size, 0}).error) {
            *got = 0;
            return err;
        }
        return FileAccess::read(fd, path, out, size, offset, got);
    }
    int readMapped(int fd, const std::string& path, const char* map, void* out, std::size_t size, std::uint64_t offset,
                   std::size_t* got) override
    {
        if (const int err = ask({Kind::Read, path, size, 0}).error) {
            *got = 0;
            return err;
        }
        return FileAccess::readMapped(fd, path, map, out, size, offset, got);
    }
    int write(int fd, const std::string& path, const void* in, std::size_t size, std::uint64_t offset) override
    {
        const Fault f = ask({Kind::Write, path, size, ++changes});
        if (f.error == 0) return FileAccess::write(fd, path, in, size, offset);
        if (f.keep > 0) (void)FileAccess::write(fd, path, in, std::min(f.keep, size), offset);
        return f.error;
    }
    int truncate(int fd, const std::string& path, std::uint64_t size) override
    {
        if (const int err = ask({Kind::Truncate, path, 0, ++changes}).error) return err;
        return FileAccess::truncate(fd, path, size);
    }
    int sync(int fd, const std::string& path) override
    {
        if (const int err = ask({Kind::Sync, path, 0, 0}).error) return err;
        return FileAccess::sync(fd, path);
    }
    int create(const std::string& path, xbase::UniqueFd* out) override
    {
        if (const int err = ask({Kind::Create, path, 0, ++changes}).error) return err;
        return FileAccess::create(path, out);
    }
    int remove(const std::string& path) override
    {
        if (const int err = ask({Kind::Remove, path, 0, ++changes}).error) return err;
        return FileAccess::remove(path);
    }

private:
    Fault ask(const Call& call)
    {
        if (!decide) return {};
        const Fault f = decide(call);
        if (f.stop) ::_exit(kStopped);
        return f;
    }
};

}  // namespace vldx::testing
