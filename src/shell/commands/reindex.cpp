#include "shell/commands/reindex.h"

#include <algorithm>
#include <iterator>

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

bool reindexWindowOffersCancel(bool forced) { return !forced; }

namespace {

using Steps = std::vector<ReindexStep>;

// Builds the steps [first, last) of one table on one open of its server; the
// first failure ends that table's builds, since the next ones would meet it too.
void reindexTable(Steps::const_iterator first, Steps::const_iterator last, const ReindexProgress& progress,
                  const HeldTables& held, std::vector<ReindexFailure>& failures)
{
    std::unique_ptr<tables::TableServer> owned;
    tables::TableServer* server = nullptr;
    if (const auto it = held.find(first->tableClass); it != held.end()) {
        server = it->second;
    } else {
        auto opened = tables::openServer(first->tableClass);
        if (!opened) {
            failures.push_back({first->tableFile, opened.status().toString()});
            return;
        }
        owned = std::move(opened.value());
        server = owned.get();
    }
    for (auto step = first; step != last; ++step) {
        if (progress.beginBuild) progress.beginBuild(*step, server->recCount());
        const auto advance = [&](std::uint32_t) {
            if (progress.advance) progress.advance();
        };
        const Status built = server->createIndex(std::string(step->baseName), step->key, advance);
        if (built.code() == StatusCode::InUse) {
            failures.push_back({step->tableFile, "in use"});
            break;
        }
        if (!built) {
            failures.push_back({std::string(step->baseName) + ".ntx", built.toString()});
            break;
        }
    }
    if (!owned) return;
    if (const Status closed = owned->close(); !closed) failures.push_back({first->tableFile, closed.toString()});
}

}  // namespace

namespace {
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

std::vector<ReindexFailure> reindexAll(const ReindexProgress& progress, const HeldTables& held, files::WorkNote* mark)
{
    // Taken before the first build: a mark put after it may concern tables already passed.
    std::vector<files::WorkNote> left = files::WorkNote::takeLeft(directories::databaseDirectory(), kStaleMark);
    std::vector<ReindexFailure> failures;
    const Steps& steps = reindexSteps();
    for (auto first = steps.begin(); first != steps.end();) {
        auto last = first;
        while (last != steps.end() && last->tableClass == first->tableClass) ++last;
        reindexTable(first, last, progress, held, failures);
        first = last;
    }
    if (!failures.empty()) return failures;
    for (files::WorkNote& note : left) (void)note.remove();
    if (mark) (void)mark->remove();
    return failures;
}

std::optional<Message> reindexReport(const std::vector<ReindexFailure>& failures)
{
    if (failures.empty()) return std::nullopt;
    std::string text = "These files were not reindexed:";
    for (const ReindexFailure& failure : failures) text += "\r\n" + failure.name + ": " + failure.reason;
    return Message{"Reindex", text, BoxKind::Warning};
}

}  // namespace vldx::shell
