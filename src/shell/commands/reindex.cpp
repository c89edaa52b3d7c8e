#include "shell/commands/reindex.h"

#include <algorithm>
#include <iterator>

#include "platform/runtime/files.h"
#include "platform/runtime/search_path.h"
#include "shell/package_title.h"
#include "tables/directories.h"
#include "tables/registry.h"
#include "tables/run_settings.h"
#include "tables/table_server.h"

namespace vldx::shell {

namespace {

// The work's order; the texts name each table as the database's table list
// does, and which file each builds, and with which key, the table's own
// description says, so that they never disagree.
struct PlannedStep {
    std::string_view tableClass;
    std::size_t index;  // the table's index entry
};

constexpr PlannedStep kPlan[] = {
    {"SEVFRC", 0},  {"SEVFRC", 1},   {"RFRAC", 0},    {"RESP", 0},     {"RADIST", 0},   {"PASQUILL", 0}, {"DBPARAM", 0},
    {"PACKAGE", 0}, {"NORMAL", 0},   {"MATERIAL", 0}, {"LINK", 0},     {"ECONOMIC", 0}, {"RIDUDE", 0},   {"ARATMZ", 0},
    {"COUNTRY", 0}, {"DBDEFINE", 0}, {"MAIN", 0},     {"MAINLINK", 0}, {"MAINNORM", 0}, {"MAINPACK", 0},
};

// "Reindexing SEVFRC.DBF Index 1 ..." for a table of several builds.
std::string stepText(const PlannedStep& step, const std::string& tableFile)
{
    const auto builds = std::count_if(std::begin(kPlan), std::end(kPlan),
                                      [&](const PlannedStep& p) { return p.tableClass == step.tableClass; });
    const std::string which = builds > 1 ? " Index " + std::to_string(step.index + 1) : "";
    return "Reindexing " + tableFile + which + " ...";
}

}  // namespace

const std::vector<ReindexStep>& reindexSteps()
{
    static const std::vector<ReindexStep> steps = [] {
        std::vector<ReindexStep> built;
        for (const PlannedStep& p : kPlan) {
            // The descriptions live for the whole run, so views into them stay valid.
            const tables::DatabaseTable& table = *tables::findDatabaseTable(p.tableClass);
            const tables::IndexEntry& index = table.description->indexes.at(p.index);
            built.push_back({table.description->className, table.name, stepText(p, table.name), index.reindexBaseName,
                             index.reindexKey});
        }
        return built;
    }();
    return steps;
}

Message reindexQuestion(bool forced)
{
    if (forced) return {"Reindex", "You MUST Reindex Data Now!", BoxKind::Question};
    return {"Reindex", "Do You want to Reindex Data?", BoxKind::YesNo};
}

namespace {

using Steps = std::vector<ReindexStep>;

// The index file as its folder names it ("Main.ntx" for the base name MAIN),
// beside its table on the table search path, where the build writes it.
std::string indexFileOf(const ReindexStep& step)
{
    const std::string name = std::string(step.baseName) + ".ntx";
    const auto table = searchpath::locate(step.tableFile);
    return table ? files::fileNameOf(files::pathForCreate(files::directoryOf(*table), name)) : name;
}

// The table file as its folder names it ("Sevfrc.dbf" for SEVFRC.DBF), and
// as the texts do where there is none.
std::string tableFileOf(const ReindexStep& step)
{
    const auto table = searchpath::locate(step.tableFile);
    return table ? files::fileNameOf(*table) : step.tableFile;
}

// Builds the steps [first, last) of one table on one open of its server; the
// first failure ends that table's builds, since the next ones would meet it
// too. False when the user stopped it: the step being built and those after
// it are left as they were.
bool reindexTable(Steps::const_iterator first, Steps::const_iterator last, const ReindexProgress& progress,
                  const HeldTables& held, ReindexOutcome& outcome)
{
    std::vector<ReindexFailure>& failures = outcome.failures;
    // Between two tables, before an open that may take a while.
    if (progress.work && !progress.work->advance(0, 0)) {
        for (auto step = first; step != last; ++step) outcome.notRebuilt.push_back(indexFileOf(*step));
        return false;
    }
    std::unique_ptr<tables::TableServer> owned;
    tables::TableServer* server = nullptr;
    if (const auto it = held.find(first->tableClass); it != held.end()) {
        server = it->second;
    } else {
        // A refused index is what the builds mend: the open reads on in record order.
        auto opened = tables::openServer(first->tableClass, {.recordOrderIfRefused = true});
        if (!opened) {
            failures.push_back({tableFileOf(*first), opened.status().toString()});
            return true;
        }
        owned = std::move(opened.value());
        server = owned.get();
    }
    bool going = true;
    for (auto step = first; step != last; ++step) {
        if (!going) {
            outcome.notRebuilt.push_back(indexFileOf(*step));
            continue;
        }
        if (progress.beginBuild) progress.beginBuild(*step, server->recCount());
        std::string kind = server->otherIndexKind(std::string(step->baseName));
        const Status built = server->createIndex(std::string(step->baseName), step->key, progress.work);
        if (built.code() == StatusCode::Stopped) {
            going = false;
            outcome.notRebuilt.push_back(indexFileOf(*step));
            continue;
        }
        if (!built) {
            const std::string index = indexFileOf(*step);
            const std::string named = files::fileNameOf(built.file());
            if (built.code() == StatusCode::InUse) {
                // The table, or the index, that another program has open. The
                // table stands for its indexes only while none was rebuilt.
                const std::string held = files::hasExtension(named, ".ntx") ? named : tableFileOf(*step);
                if (step == first || held != tableFileOf(*step))
                    failures.push_back({held, built.reason()});
                else
                    failures.push_back({index, held + ": " + built.reason()});
            } else {
                failures.push_back({index, files::sameName(named, index) ? built.reason() : built.toString()});
            }
            // Each index the table still has to build is named too, lest one
            // left as it was pass for rebuilt; a table named stands for all.
            const std::string failed = failures.back().name;
            if (failed != tableFileOf(*step))
                for (auto later = std::next(step); later != last; ++later)
                    failures.push_back(
                        {indexFileOf(*later), "not rebuilt, as the rebuild of its table stopped at " + failed});
            break;
        }
        ++outcome.rebuilt;
        if (!kind.empty()) outcome.replaced.push_back({indexFileOf(*step), std::move(kind)});
    }
    if (owned) {
        if (const Status closed = owned->close(); !closed) failures.push_back({tableFileOf(*first), closed.toString()});
    }
    return going;
}

constexpr std::string_view kStaleMark = ".reindex-";

}  // namespace

Result<files::WorkNote> markIndexesStale(const std::string& databaseDir)
{
    return files::WorkNote::write(databaseDir, kStaleMark, "The indexes are rebuilt after a restore.\n");
}

bool indexesLeftStale(const std::string& databaseDir)
{
    return !files::WorkNote::takeLeft(databaseDir, kStaleMark).empty();
}

ReindexOutcome reindexAll(const ReindexProgress& progress, const HeldTables& held, files::WorkNote* mark)
{
    // Taken before the first build: a mark put after it may concern tables already passed.
    std::vector<files::WorkNote> left = files::WorkNote::takeLeft(directories::databaseDirectory(), kStaleMark);
    ReindexOutcome outcome;
    const Steps& steps = reindexSteps();
    for (auto first = steps.begin(); first != steps.end();) {
        auto last = first;
        while (last != steps.end() && last->tableClass == first->tableClass) ++last;
        if (outcome.stopped)
            for (auto step = first; step != last; ++step) outcome.notRebuilt.push_back(indexFileOf(*step));
        else
            outcome.stopped = !reindexTable(first, last, progress, held, outcome);
        first = last;
    }
    if (!outcome.complete()) {
        outcome.staleLeft = mark != nullptr || !left.empty();
        return outcome;
    }
    for (files::WorkNote& note : left) (void)note.remove();
    if (mark) (void)mark->remove();
    return outcome;
}

std::optional<Message> reindexReport(const ReindexOutcome& outcome)
{
    std::vector<std::string> parts;
    if (outcome.stopped) {
        std::string text = "Stopped: " + std::to_string(outcome.rebuilt) + " of the " +
                           std::to_string(reindexSteps().size()) +
                           " indexes were rebuilt. These are as they were before:";
        for (const std::string& name : outcome.notRebuilt) text += "\n" + name;
        parts.push_back(std::move(text));
    }
    if (!outcome.failures.empty()) {
        std::string text = "These files were not reindexed:";
        for (const ReindexFailure& failure : outcome.failures) text += "\n" + failure.name + ": " + failure.reason;
        parts.push_back(std::move(text));
    }
    if (!outcome.replaced.empty()) {
        std::string text = "These indexes were of kinds another program keeps and are now this program's own, "
                           "with an entry for every record in ascending order:";
        for (const ReindexReplacement& index : outcome.replaced) text += "\n" + index.name + ": " + index.kind;
        parts.push_back(std::move(text));
    }
    if (outcome.staleLeft)
        parts.emplace_back("The indexes not rebuilt may not fit the tables restored from the backup: run Reindex All "
                           "Files (menu: System) before you work with them. The next start of the program rebuilds "
                           "them too.");
    if (parts.empty()) return std::nullopt;
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : "\n\n") + part;
    return Message{"Reindex", std::move(text), outcome.complete() ? BoxKind::Information : BoxKind::Warning};
}

}  // namespace vldx::shell
