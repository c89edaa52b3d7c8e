#pragma once
// A database directory with the tables of a backup, in their own layouts and
// file names, filled with a few records that depend on `seed` so that two
// directories differ.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/temp_dir.h"
#include "platform/runtime/text.h"
#include "shell/commands/backup_restore.h"
#include "support/fork_guard.h"
#include "support/peer.h"
#include "tables/registry.h"
#include "xbase/table.h"

namespace vldx::shell::testing {

inline std::vector<const tables::TableDescription*> backupTables()
{
    std::vector<const tables::TableDescription*> found;
    const auto& names = backupTableFiles();
    for (const tables::TableDescription* table : tables::allTables()) {
        if (std::find(names.begin(), names.end(), text::upper1252(table->fileName)) != names.end()) {
            found.push_back(table);
        }
    }
    return found;
}

// Two records; every text field holds the seed and record number, every number
// field the record number where it fits.
inline Status writeTable(const tables::TableDescription& table, const std::string& path, int seed)
{
    if (Status created = xbase::Table::create(path, table.layout()); !created) return created;
    auto opened = xbase::Table::open(path, {.shared = false, .readOnly = false});
    if (!opened) return opened.status();
    xbase::Table& t = *opened.value();
    for (int n = 1; n <= 2; ++n) {
        if (Status appended = t.append(); !appended) return appended;
        for (int pos = 1; pos <= t.fieldCount(); ++pos) {
            const xbase::FieldInfo& field = t.field(pos);
            Status put;
            if (field.type == xbase::FieldType::Character) {
                put = t.putString(pos, "S" + std::to_string(seed) + "R" + std::to_string(n));
            } else if (field.type == xbase::FieldType::Logical) {
                put = t.putLogical(pos, true);
            } else if (field.length > field.decimals + 2) {
                put = t.putNumber(pos, n);
            }
            if (!put) return put;
        }
    }
    return t.close();
}

inline void writeDatabase(const std::string& dir, int seed)
{
    for (const tables::TableDescription* table : backupTables()) {
        const Status written = writeTable(*table, dir + "/" + table->fileName, seed);
        ASSERT_TRUE(written.isOk()) << written.toString();
    }
}

inline std::vector<std::string> listDir(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The entries of `dir` but the mark a restore leaves until its reindex has
// rebuilt the indexes.
inline std::vector<std::string> listDirButStaleMark(const std::string& dir)
{
    std::vector<std::string> names = listDir(dir);
    std::erase_if(names, [](const std::string& name) { return name.starts_with(".reindex-"); });
    return names;
}

namespace {

// Opens TABLE, says 'y' (or 'n' when it cannot), and holds it until the test lets go.
VLDX_PEER(HoldTable)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo& io)
{
    auto held = xbase::Table::open(args.at(0));
    io.sendByte(held ? 'y' : 'n');
    (void)io.readByte();  // returns when the test closes its end
    return 0;
}

}  // namespace

// Another program holding a table open: a process of its own, alive until
// the object goes.
class OtherProgram {
public:
    explicit OtherProgram(const std::string& table) : peer_("HoldTable", {table}) { holds_ = peer_.readByte() == 'y'; }
    ~OtherProgram()
    {
        peer_.closeInput();
        peer_.wait();
    }
    bool holds() const { return holds_; }

private:
    vldx::testing::Peer peer_;
    bool holds_ = false;
};

}  // namespace vldx::shell::testing
