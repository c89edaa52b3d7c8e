#include "shell/commands/reindex.h"

#include "tables/registry.h"
#include "tables/table_server.h"
#include "xbase/settings.h"

namespace vldx::shell {

namespace {

// The work's order and texts; which file each builds, and with which key, the
// table's own description says, so that the two never disagree.
struct PlannedStep {
  std::string_view tableClass;
  std::string_view tableFile;
  std::string_view text;
  std::size_t index;  // the table's index entry
};

constexpr PlannedStep kPlan[] = {
    {"SEVFRC", "SEVFRC.DBF", "Reindexing SEVFRC.DBF Index 1 ...", 0},
    {"SEVFRC", "SEVFRC.DBF", "Reindexing SEVFRC.DBF Index 2 ...", 1},
    {"RFRAC", "RFRAC.DBF", "Reindexing RFRAC.DBF ...", 0},
    {"RESP", "RESP.DBF", "Reindexing RESP.DBF ...", 0},
    {"RADIST", "RADIST.DBF", "Reindexing RADIST.DBF ...", 0},
    {"PASQUILL", "PASQUILL.DBF", "Reindexing PASQUILL.DBF ...", 0},
    {"DBPARAM", "PARAM.DBF", "Reindexing PARAM.DBF ...", 0},
    {"PACKAGE", "PACKAGE.DBF", "Reindexing PACKAGE.DBF ...", 0},
    {"NORMAL", "NORMAL.DBF", "Reindexing NORMAL.DBF ...", 0},
    {"MATERIAL", "MATERIAL.DBF", "Reindexing MATERIAL.DBF ...", 0},
    {"LINK", "LINK.DBF", "Reindexing LINK.DBF ...", 0},
    {"ECONOMIC", "ECONOMIC.DBF", "Reindexing ECONOMIC.DBF ...", 0},
    {"RIDUDE", "RIDUDE.DBF", "Reindexing RIDUDE.DBF ...", 0},
    {"ARATMZ", "ARATMZ.DBF", "Reindexing ARATMZ.DBF ...", 0},
    {"COUNTRY", "COUNTRY.DBF", "Reindexing COUNTRY.DBF ...", 0},
    {"DBDEFINE", "DEFINE.DBF", "Reindexing DEFINE.DBF ...", 0},
    {"MAIN", "MAIN.DBF", "Reindexing MAIN.DBF ...", 0},
    {"MAINLINK", "MAINLINK.DBF", "Reindexing MAINLINK.DBF ...", 0},
    {"MAINNORM", "MAINNORM.DBF", "Reindexing MAINNORM.DBF ...", 0},
    {"MAINPACK", "MAINPACK.DBF", "Reindexing MAINPACK.DBF ...", 0},
};

}  // namespace

const std::vector<ReindexStep>& reindexSteps() {
  static const std::vector<ReindexStep> steps = [] {
    std::vector<ReindexStep> built;
    for (const PlannedStep& p : kPlan) {
      // The descriptions live for the whole run, so views into them stay valid.
      const tables::IndexEntry& index = tables::findTable(p.tableClass)->indexes.at(p.index);
      built.push_back({p.tableClass, p.tableFile, p.text, index.reindexBaseName, index.reindexKey});
    }
    return built;
  }();
  return steps;
}

Message reindexQuestion(bool forced) {
  if (forced) return {"Reindex", "You MUST Reindex Data Now!", BoxType::Question};
  return {"Reindex", "Do You want to Reindex Data?", BoxType::YesNo};
}

bool reindexWindowOffersCancel(bool forced) { return !forced; }

namespace {

using Steps = std::vector<ReindexStep>;

// Builds the steps [first, last) of one table on one open of its server; the
// first failure ends that table's builds, since the next ones would meet it too.
void reindexTable(Steps::const_iterator first, Steps::const_iterator last,
                  const ReindexProgress& progress, const HeldTables& held,
                  std::vector<ReindexFailure>& failures) {
  std::unique_ptr<tables::TableServer> server;
  xbase::Table* table = nullptr;
  if (const auto it = held.find(first->tableClass); it != held.end()) {
    table = it->second;
  } else {
    server = tables::createServer(first->tableClass);
    if (server == nullptr || !server->isOpen()) {
      failures.push_back(
          {std::string(first->tableFile), server ? server->status().toString() : "no such table"});
      return;
    }
  }
  for (auto step = first; step != last; ++step) {
    if (progress.beginBuild) progress.beginBuild(*step, table ? table->recCount() : server->recCount());
    const auto advance = [&](std::uint32_t) {
      if (progress.advance) progress.advance();
    };
    const xbase::Status built = table ? table->createIndex(std::string(step->baseName), step->key, advance)
                                      : server->createIndex(std::string(step->baseName), step->key, advance);
    if (built.code() == xbase::StatusCode::InUse) {
      failures.push_back({std::string(step->tableFile), "in use"});
      break;
    }
    if (!built) {
      failures.push_back({std::string(step->baseName) + ".ntx", built.toString()});
      break;
    }
  }
  if (!server) return;
  if (const xbase::Status closed = server->close(); !closed)
    failures.push_back({std::string(first->tableFile), closed.toString()});
}

}  // namespace

std::vector<ReindexFailure> reindexAll(const ReindexProgress& progress, const HeldTables& held) {
  std::vector<ReindexFailure> failures;
  const Steps& steps = reindexSteps();
  for (auto first = steps.begin(); first != steps.end();) {
    auto last = first;
    while (last != steps.end() && last->tableClass == first->tableClass) ++last;
    reindexTable(first, last, progress, held, failures);
    // The rebuild leaves the setting off, whatever it was before.
    xbase::setExclusive(false);
    first = last;
  }
  return failures;
}

std::optional<Message> reindexReport(const std::vector<ReindexFailure>& failures) {
  if (failures.empty()) return std::nullopt;
  std::string text = "These files were not reindexed:";
  for (const ReindexFailure& failure : failures)
    text += "\r\n" + failure.name + ": " + failure.reason;
  return Message{"Reindex", text, BoxType::Warning};
}

}  // namespace vldx::shell
