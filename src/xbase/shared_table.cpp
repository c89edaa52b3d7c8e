/*
 * Keeps one SharedTable per file in the process, so that every instance opening the same file, by
 * whatever path, reaches the same state. acquire() keys the registry by the device and inode of
 * the instance's descriptor and returns the live table found there, or makes, loads and registers
 * a new one. Each entry holds only a weak pointer, and the destructor erases it once it has
 * expired. The index refusal is kept from the first failure and ended only by a rebuild of the
 * file it names.
 */
#include "xbase/shared_table.h"

#include <cerrno>
#include <map>
#include <sys/stat.h>

#include "platform/runtime/files.h"

namespace vldx::xbase {
namespace {

using FileKey = std::pair<std::uint64_t, std::uint64_t>;

// One thread uses the engine, so the registry needs no mutex.
std::map<FileKey, std::weak_ptr<SharedTable>>& registry()
{
    static std::map<FileKey, std::weak_ptr<SharedTable>> tables;
    return tables;
}

}  // namespace

Result<std::shared_ptr<SharedTable>> SharedTable::acquire(const std::string& path, int instanceFd, FileAccess& files,
                                                          bool exclusive)
{
    struct stat st {};
    if (::fstat(instanceFd, &st) != 0) return osError(StatusCode::IoError, path, "cannot stat", errno);
    // Taken from the open descriptor rather than the path, so two paths naming one file give one
    // key.
    const FileKey key{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    auto& known = registry();
    if (auto it = known.find(key); it != known.end()) {
        if (auto existing = it->second.lock()) return existing;
    }
    std::shared_ptr<SharedTable> table(new SharedTable(path, files, key));
    // A table whose load fails returns before it is registered, so the next acquire tries afresh.
    if (Status s = table->file_.load(instanceFd, exclusive); !s) return s;
    known[key] = table;
    return table;
}

SharedTable::~SharedTable()
{
    auto& tables = registry();
    auto it = tables.find(key_);
    // Erased only when expired, so an entry already pointing at a live table under the same key
    // stays.
    if (it != tables.end() && it->second.expired()) tables.erase(it);
}

void SharedTable::refuseIndex(const Status& why)
{
    if (refusal_.isOk()) refusal_ = why;
}

void SharedTable::indexRebuilt(const std::string& path)
{
    // Compares only what fileNameOf gives for each path.
    if (refusal_.failed() && files::fileNameOf(refusal_.file()) == files::fileNameOf(path)) refusal_ = Status::ok();
}

bool refusesIndex(const Status& status)
{
    return status.code() == StatusCode::Corrupt && files::hasExtension(status.file(), ".ntx");
}

}  // namespace vldx::xbase
