#pragma once
// A file written under a temporary name beside its target and renamed over
// the target only when complete, so that a failed or killed write leaves the
// old file exactly as it was. Tables, indexes, archives and decks are all
// written this way.

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace vldx::files {

class Replacement {
public:
    // Creates the temporary file beside `target` (beside the file it links
    // to, when it is a link, which stays), after removing those that
    // writes of ended processes left in its folder. It takes the target's
    // permissions when the target exists, else `mode` less the process's
    // umask, as a file that open() makes. Its name leaves `room` bytes for
    // a writer that names a file of its own after it. On failure ok() is
    // false and error() holds the errno.
    explicit Replacement(std::string target, mode_t mode = 0666, std::size_t room = 0);
    ~Replacement();  // removes the temporary file unless committed
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    bool ok() const { return error_ == 0; }
    int error() const { return error_; }  // the first errno met, 0 while none
    int fd() const { return fd_; }
    const std::string& target() const { return target_; }
    const std::string& temporaryPath() const { return temporary_; }

    // Appends `bytes`; false (and error()) when not all were written.
    bool write(std::string_view bytes);
    // Closes the file without committing, for writers that reopen it by path.
    bool close();
    // Flushes the file to disk and renames it over the target. On failure the
    // temporary file is removed and the target is untouched.
    bool commit();

private:
    bool fail(int error);

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    // Keeps the lock on the temporary file while a writer has it closed.
    int lock_ = -1;
    int error_ = 0;
    bool committed_ = false;
};

// The temporary name used for `target`: a dot file beside it that names the
// target (its start, for a name near the file system's limit) and the
// writing process, so that leftovers can be told apart; `room` bytes short
// of the limit.
std::string replacementPattern(std::string_view target, std::size_t room = 0);

// Whether a process of that id runs: one that left a temporary file behind
// may still be writing it.
bool processRuns(pid_t pid);

// Locks the whole file through this description, `type` F_RDLCK or F_WRLCK,
// without waiting: the lock a maker holds while its work runs, which tells a
// program on another machine sharing the folder what a process id cannot.
// False when another holds one that keeps it out (or locks are not to be had).
bool lockWholeFile(int fd, short type);

// A pattern for mkstemp or mkdtemp in `dir`: `prefix`, this process's id and
// six characters to fill, so that a leftover names the process that made it.
std::string processTaggedPattern(std::string_view dir, std::string_view prefix);

// A leftover that leftoversOfEndedProcesses found: the locks its maker would
// hold while it runs are held by this process until this goes, so that no
// other program takes it up at the same time.
class Leftover {
public:
    explicit Leftover(std::string path) : path_(std::move(path)) {}
    ~Leftover();
    Leftover(Leftover&& other) noexcept;
    Leftover& operator=(Leftover&& other) noexcept;
    Leftover(const Leftover&) = delete;
    Leftover& operator=(const Leftover&) = delete;

    const std::string& path() const { return path_; }
    void hold(int fd) { held_.push_back(fd); }
    // Lets the locks go.
    void release();

private:
    std::string path_;
    std::vector<int> held_;
};

// The entries of `dir` named by processTaggedPattern with `prefix` (matched
// without regard to case) whose maker has ended, in name order. A maker holds
// a write lock for as long as it runs: on the entry itself, or, with
// `lockPrefix`, on the files in the entry (a folder) whose names begin with
// it. Such a lock tells a maker running on another machine sharing `dir`; one
// whose process id does not run here and who holds no lock has ended.
std::vector<Leftover> leftoversOfEndedProcesses(std::string_view dir, std::string_view prefix,
                                                std::string_view lockPrefix = {});

// Removes the files leftoversOfEndedProcesses finds in `dir` with `prefix`.
void removeLeftovers(std::string_view dir, std::string_view prefix);

// Removes the temporary files that replacements of any file in the folder of
// `target` left behind, and the zip library's beside them: those whose
// process does not run here and whose lock no program holds. A killed backup
// or deck save is seldom written again under the same name.
void removeStaleReplacements(std::string_view target);

}  // namespace vldx::files
