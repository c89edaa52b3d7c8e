#include "shell/case_table_upgrade.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/runtime/files.h"
#include "tables/registry.h"
#include "tables/table_server.h"

namespace vldx::shell {

namespace {
using tables::TableServer;

// The new files are built under their own names in a folder of their own:
// an index carries the name of the file it was built as, by which other
// programs of the family find the order.
constexpr const char* kWorkFolder = "MAINUPGR";

const tables::TableDescription& mainTable() { return *tables::findTable("MAIN"); }
const tables::IndexEntry& mainIndex() { return mainTable().indexes.at(0); }

struct WorkFiles {
    std::string folder;
    std::string table;
    std::string index;
};

Status fail(const std::string& file, const std::string& reason)
{
    return Status::error(StatusCode::IoError, file, reason);
}

// Appends every live record of `from` to `to`, copying each field of `to` from
// the field of the same name in `from`; fields `from` lacks stay blank.
Status copyRecords(TableServer& from, TableServer& to, std::uint32_t& copied)
{
    copied = 0;
    if (Status s = from.goTop(); !s) return s;
    while (!from.eof()) {
        if (!from.isDeleted()) {
            if (Status s = to.append(); !s) return s;
            for (int pos = 1; pos <= to.fileFieldCount(); ++pos) {
                const int source = from.filePos(to.fileField(pos).name);
                if (source == 0) continue;
                if (Status s = to.putStringAt(pos, from.getStringAt(source)); !s) return s;
            }
            ++copied;
        }
        if (Status s = from.skip(1); !s) return s;
    }
    return to.commit();
}

std::uint32_t liveRecords(TableServer& table)
{
    std::uint32_t count = 0;
    for (std::uint32_t r = 1; r <= table.recCount(); ++r) {
        if (!table.goTo(r)) break;
        if (!table.isDeleted()) ++count;
    }
    return count;
}

// The new table and its index, both under the work name.
Status buildNewTable(TableServer& old, const std::string& templatePath, const std::string& workPath)
{
    if (!vldx::files::copy(templatePath, workPath)) return fail(workPath, "cannot copy the Resource template");
    auto opened = TableServer::holdFile(mainTable(), workPath, false);
    if (!opened) return opened.status();
    TableServer& fresh = *opened.value();
    if (fresh.fileFieldCount() <= kOlderCaseFieldCount)
        return fail(templatePath, "the Resource template is not of the current layout");
    if (Status s = fresh.zap(); !s) return s;
    std::uint32_t copied = 0;
    if (Status s = copyRecords(old, fresh, copied); !s) return s;
    const std::uint32_t expected = liveRecords(old);
    if (copied != expected || fresh.recCount() != expected)
        return fail(workPath,
                    "holds " + std::to_string(fresh.recCount()) + " records instead of " + std::to_string(expected));
    if (Status s = fresh.createIndex(mainIndex().reindexBaseName, mainIndex().reindexKey); !s) return s;
    return fresh.close();
}

void eraseWork(const WorkFiles& work)
{
    vldx::files::erase(work.table);
    vldx::files::erase(work.index);
    // Only when empty: whatever else it holds is not ours to take.
    std::error_code ec;
    std::filesystem::remove(work.folder, ec);
}

// Puts the work table and index, both written and closed, in place of
// Main.dbf and Main.ntx with the mode of the table they replace. A failure
// leaves Main.dbf as it was and the work files gone.
Status putInPlace(const std::string& databaseDirectory, const std::string& finalPath, const WorkFiles& work,
                  std::filesystem::perms mode)
{
    const std::string& workPath = work.table;
    const std::string& workIndex = work.index;
    std::error_code ec;
    std::filesystem::permissions(workPath, mode, ec);
    if (!ec) std::filesystem::permissions(workIndex, mode, ec);
    // The renames put the new files in place of every case there is: their
    // bytes must be on disk before, lest a power cut leave names without them.
    for (const std::string* path : {&workPath, &workIndex})
        if (const int err = vldx::files::syncFile(*path); !ec && err != 0)
            ec = std::error_code(err, std::generic_category());
    if (ec) {
        eraseWork(work);
        return fail(finalPath, "cannot be replaced: " + ec.message());
    }
    // The index goes first: a kill between the two renames leaves the older
    // table, which the next start upgrades again and indexes anew, never the
    // new table beside the old index.
    const std::string finalIndex = vldx::files::pathForCreate(databaseDirectory, "Main.ntx");
    std::filesystem::rename(workIndex, finalIndex, ec);
    if (ec) {
        eraseWork(work);
        return fail(finalIndex, "cannot be replaced: " + ec.message());
    }
    std::filesystem::rename(workPath, finalPath, ec);
    if (ec) {
        // The new index would misread the older table.
        vldx::files::erase(finalIndex);
        eraseWork(work);
        return fail(finalPath, "cannot be replaced: " + ec.message() + "; reindex all files");
    }
    eraseWork(work);
    vldx::files::syncDirectory(vldx::files::directoryOf(finalPath));
    return Status::ok();
}
}  // namespace

UpgradeResult upgradeCaseTable(const std::string& databaseDirectory, const std::string& programDirectory,
                               const std::function<void()>& beforeRenames)
{
    UpgradeResult result;
    const auto mainPath = vldx::files::findInDir(databaseDirectory, "Main.dbf");
    if (!mainPath) return result;
    result.tableFile = vldx::files::fileNameOf(*mainPath);
    std::string finalPath = *mainPath;
    {
        // Most starts find the current layout, often while other analysts have
        // the table open: only a table that must change is taken exclusively.
        auto look = TableServer::lookAtFile(mainTable(), *mainPath);
        if (!look) {
            result.status = look.status();
            return result;
        }
        if (look.value()->fileFieldCount() != kOlderCaseFieldCount) return result;
    }
    // The upgraded table and its index are as open to the other analysts as
    // the table they replace: new files would get the default mode.
    std::error_code modeError;
    const std::filesystem::perms mode = std::filesystem::status(finalPath, modeError).permissions();
    if (modeError) {
        result.status = fail(finalPath, "cannot be read: " + modeError.message());
        return result;
    }
    {
        auto opened = TableServer::holdFile(mainTable(), *mainPath, true);
        if (!opened) {
            result.status = opened.status();
            return result;
        }
        TableServer& old = *opened.value();
        if (old.fileFieldCount() != kOlderCaseFieldCount) return result;

        // The folder's name is matched as the table's is: a copy of the
        // program from a case-blind file system may spell either otherwise.
        const auto resourceDirectory = vldx::files::findInDir(programDirectory, "Resource");
        const auto templatePath =
            resourceDirectory ? vldx::files::findInDir(*resourceDirectory, "MAIN.DBF") : std::nullopt;
        if (!templatePath) {
            result.status = Status::error(StatusCode::NotFound, programDirectory + "Resource/MAIN.DBF",
                                          "the Resource template is missing");
            return result;
        }
        WorkFiles work;
        work.folder = vldx::files::pathForCreate(databaseDirectory, kWorkFolder);
        std::error_code ec;
        std::filesystem::create_directory(work.folder, ec);
        if (ec) {
            result.status = fail(work.folder, "cannot be created: " + ec.message());
            return result;
        }
        work.table = vldx::files::pathForCreate(work.folder, mainTable().fileName);
        work.index = vldx::files::pathForCreate(work.folder, mainIndex().reindexBaseName + ".ntx");
        result.status = buildNewTable(old, *templatePath, work.table);
        if (!result.status) {
            eraseWork(work);
            return result;
        }
        if (beforeRenames) beforeRenames();
        // Renamed over while still held: let go of it first, and another
        // start could take the older table and copy its own work files over
        // these as they are renamed into place.
        result.status = putInPlace(databaseDirectory, finalPath, work, mode);
        if (!result.status) return result;
        // Only read, and no longer named: nothing of it is lost should its close fail.
        (void)old.close();
    }
    result.upgraded = true;
    return result;
}

}  // namespace vldx::shell
