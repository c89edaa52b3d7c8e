#pragma once
// The restore's staging folder inside the database directory, and the
// recovery of the ones killed restores left behind (recoverInterruptedRestores
// in backup_restore.h).

#include <string>

#include "platform/runtime/status.h"
#include "platform/runtime/work_note.h"

namespace vldx::shell {

// A folder inside the database directory, so that every move is a rename
// within one file system: "new" takes the extracted tables, "old" the current
// ones while the restored ones are moved in. Removed with what is left in it,
// unless it keeps tables that could not be put back.
// A note in it stays locked while the restore runs, so that a program on
// another machine sharing the directory leaves it be; its name carries the
// process id, so that one a killed restore left behind is known as such even
// before the note is in place.
class StagingFolder {
public:
    explicit StagingFolder(const std::string& databaseDir);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }
    std::string newDir() const;
    std::string oldDir() const;
    void keep() { kept_ = true; }
    // Said before the first restored table goes into place, and taken back
    // before a failed restore puts the tables back, so that a start after a
    // kill knows whether to finish the restore or to undo it.
    Status markMovingIn();
    void unmarkMovingIn();

private:
    std::string path_;
    std::string error_;
    files::WorkNote running_;
    bool kept_ = false;
};

// Removes what killed restores left in the database directory, except a
// folder that holds current tables moved aside: they may be the only copy.
void removeStaleStagingFolders(const std::string& databaseDir);

}  // namespace vldx::shell
