#pragma once
// File helpers. Table, index, archive and work-file names are matched without
// regard to letter case, because the names the system uses were written for a
// case-blind file system.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vldx::files {

// Joins a directory and a name with exactly one '/' between them.
std::string join(std::string_view dir, std::string_view name);
// A directory as the settings hold it: ending with '/'; "" stays "".
std::string withSlash(std::string_view dir);

// Whether two file names name one file where names are matched without
// regard to case, as findInDir matches them.
bool sameName(std::string_view a, std::string_view b);

// Resolves `name` (a plain file name, no '/') inside `dir` without regard to
// case. Returns the full path of the existing entry, or nothing. When several
// entries match, the one that sorts first bytewise, whatever spelling is asked
// for: every spelling of a name finds one file.
std::optional<std::string> findInDir(std::string_view dir, std::string_view name);

// Like findInDir for the last component of `path` (the directory part is taken as is).
std::optional<std::string> find(std::string_view path);

// The path to create `name` in `dir`: the spelling of an existing match when
// there is one, so that no second spelling of one file appears; else `name` as given.
std::string pathForCreate(std::string_view dir, std::string_view name);

bool exists(std::string_view path);                     // exact path, or a case-blind match of its last component
bool copy(std::string_view from, std::string_view to);  // false when it did not succeed
bool erase(std::string_view path);                      // case-blind; true when a file was removed
// How a copy ended. Only a regular file is copied: opening a pipe waits for
// a writer, and a device may never end or may act on being opened.
enum class CopyResult { Copied, CannotRead, NotAFile, CannotWrite };
// copy() for names a user picked: both paths are taken exactly as given, as
// another spelling beside either is another file.
CopyResult copyExact(std::string_view from, std::string_view to);
// Renames `from` to `to` (exact paths, one file system), never over an
// existing file. 0 on success, else the errno.
int moveNoReplace(const std::string& from, const std::string& to);
// Flushes a file's data to disk, as a rename that puts it in another's place
// needs first. 0 on success, else the errno.
int syncFile(const std::string& path);
// Flushes a folder's entries to disk, so that renames in it survive a power cut.
void syncDirectory(const std::string& dir);

std::string directoryOf(std::string_view path);  // "" when there is none
std::string fileNameOf(std::string_view path);
// Whether the file at `path` has the extension `dotted` (".ntx"), in any case.
bool hasExtension(std::string_view path, std::string_view dotted);

}  // namespace vldx::files
