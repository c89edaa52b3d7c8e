#pragma once
// "&Reindex All Files" and the forced reindex after a restore: the twenty
// index files of the model's tables, rebuilt from the table data in a fixed
// order. The window layer owns REINDEXWINDOW; reindexAll() does its OK button's
// work and reports what could not be rebuilt.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/message.h"
#include "platform/runtime/progress.h"
#include "platform/runtime/work_note.h"

namespace vldx::tables {
class TableServer;
}

namespace vldx::shell {

// One index build. Consecutive steps of one table are built on one open.
struct ReindexStep {
    std::string_view tableClass;  // the server that opens the table
    std::string tableFile;        // the table as the texts name it: "SEVFRC.DBF"
    std::string text;             // shown while it is built
    std::string_view baseName;    // the index file, without extension, beside the table
    std::string_view key;         // the key expression, letter case as given
};

// The twenty builds, in the order of the work.
const std::vector<ReindexStep>& reindexSteps();

// The window REINDEXWINDOW as the window layer builds it.
struct ReindexWindowTexts {
    static constexpr std::string_view caption = "Reindexing All Files";
    static constexpr std::string_view question = "Do You want to Reindex ALL Files?";
    static constexpr std::string_view ok = "OK";
    static constexpr std::string_view cancel = "Cancel";
};

// The box before the window: asked (Yes opens the window) or forced after a
// restore (its only button is OK).
Message reindexQuestion(bool forced);

// What the window shows while it works, and how the user stops it.
struct ReindexProgress {
    // A build begins: show `step.text`, set the bar to position 1 with the range
    // 1..records, and repaint at once.
    std::function<void(const ReindexStep& step, std::uint32_t records)> beginBuild;
    // Hears each build as the table's createIndex() tells it, and nothing of
    // all before each table is opened; false stops the rebuild there.
    Progress* work = nullptr;
};

// A table or an index that was not rebuilt; its old index file stays.
struct ReindexFailure {
    std::string name;    // "Sevfrc.dbf" for a table (as its folder names it), "Sevfrc2.ntx" for an index
    std::string reason;  // "in use by another program" for a file another program has open

    bool operator==(const ReindexFailure&) const = default;
};

// An index of a kind another program keeps that the rebuild replaced with
// this program's own.
struct ReindexReplacement {
    std::string name;  // "Link.ntx"
    std::string kind;  // "UNIQUE", "FOR lmode == \"1 \"", "descending", joined by ", "

    bool operator==(const ReindexReplacement&) const = default;
};

// What a rebuild did. Each index file is either rebuilt or as it was before.
struct ReindexOutcome {
    std::size_t rebuilt = 0;  // index files
    std::vector<ReindexFailure> failures;
    std::vector<ReindexReplacement> replaced;
    // The user stopped the rebuild: the index files it had not rebuilt by
    // then ("Sevfrc2.ntx"), in the order of the work.
    bool stopped = false;
    std::vector<std::string> notRebuilt;
    // Not every index was rebuilt, and they may not fit their tables after a
    // restore: the mark that says so stays for the next run.
    bool staleLeft = false;

    bool complete() const { return failures.empty() && !stopped; }
};

// Tables the caller holds open exclusively, by server class ("LINK"): their
// indexes are built on those opens, which the rebuild leaves open.
using HeldTables = std::map<std::string, tables::TableServer*, std::less<>>;

// The mark, in a database directory, that its indexes may not fit its
// tables: a restore puts it there before it replaces the first table, and
// only a reindex that rebuilt every index removes it. While the restore's
// program runs it holds the mark; one that no running program holds was left
// by a restore or reindex killed in between, and the next start rebuilds.
Result<files::WorkNote> markIndexesStale(const std::string& databaseDir);
// Whether a program that no longer runs left the mark in `databaseDir`.
bool indexesLeftStale(const std::string& databaseDir);

// Runs every step through the table servers (found on the table search
// path), or on the held open of its table, then switches the run-wide
// exclusive-opening setting off. Instances open elsewhere in this program see
// the new indexes at their next move. When every index was rebuilt, `mark`
// and the marks ended programs left in the database directory go. A stop
// ends it at once: the index being built stays as it was, and so do those
// after it.
ReindexOutcome reindexAll(const ReindexProgress& progress = {}, const HeldTables& held = {},
                          files::WorkNote* mark = nullptr);

// The message after the rebuild; nothing when everything was rebuilt.
std::optional<Message> reindexReport(const ReindexOutcome& outcome);

}  // namespace vldx::shell
