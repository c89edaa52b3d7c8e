#include "shell/commands/reindex.h"

#include "tables/table_server.h"
#include "xbase/settings.h"

namespace vldx::shell {

const std::vector<ReindexStep>& reindexSteps() {
  static const std::vector<ReindexStep> steps = {
      {"SEVFRC", "SEVFRC.DBF", "Reindexing SEVFRC.DBF Index 1 ...", "Sevfrc", "accname+nm+npop"},
      {"SEVFRC", "SEVFRC.DBF", "Reindexing SEVFRC.DBF Index 2 ...", "Sevfrc2",
       "accname+nm+Str(Nsev,2,0)+npop"},
      {"RFRAC", "RFRAC.DBF", "Reindexing RFRAC.DBF ...", "Rfrac", "ipcgrp+str(nsev,2,0)"},
      {"RESP", "RESP.DBF", "Reindexing RESP.DBF ...", "Resp", "str(idisp,2,0)+str(nsev,2,0)"},
      {"RADIST", "RADIST.DBF", "Reindexing RADIST.DBF ...", "Radist", "str(norad)+npop"},
      {"PASQUILL", "PASQUILL.DBF", "Reindexing PASQUILL.DBF ...", "Pasquill", "pasqname+pasqkat"},
      {"DBPARAM", "PARAM.DBF", "Reindexing PARAM.DBF ...", "Param", "paraname"},
      {"PACKAGE", "PACKAGE.DBF", "Reindexing PACKAGE.DBF ...", "Package", "package"},
      {"NORMAL", "NORMAL.DBF", "Reindexing NORMAL.DBF ...", "Normal", "NormName+NM"},
      {"MATERIAL", "MATERIAL.DBF", "Reindexing MATERIAL.DBF ...", "Material", "labmat+ipcgrp"},
      {"LINK", "LINK.DBF", "Reindexing LINK.DBF ...", "Link", "linkname"},
      {"ECONOMIC", "ECONOMIC.DBF", "Reindexing ECONOMIC.DBF ...", "Economic",
       "econname+str(nsev,2,0)"},
      {"RIDUDE", "RIDUDE.DBF", "Reindexing RIDUDE.DBF ...", "Aersol",
       "str(idisp,2,0)+str(nsev,2,0)"},
      {"ARATMZ", "ARATMZ.DBF", "Reindexing ARATMZ.DBF ...", "Aratmz", "accname+nm"},
      {"COUNTRY", "COUNTRY.DBF", "Reindexing COUNTRY.DBF ...", "Country", "counname"},
      {"DBDEFINE", "DEFINE.DBF", "Reindexing DEFINE.DBF ...", "Define", "isonam"},
      {"MAIN", "MAIN.DBF", "Reindexing MAIN.DBF ...", "MAIN", "Title"},
      {"MAINLINK", "MAINLINK.DBF", "Reindexing MAINLINK.DBF ...", "MAINLINK", "Title+Linkname"},
      {"MAINNORM", "MAINNORM.DBF", "Reindexing MAINNORM.DBF ...", "MAINNORM", "Title+Nm"},
      {"MAINPACK", "MAINPACK.DBF", "Reindexing MAINPACK.DBF ...", "MAINPACK", "Title+Package"},
  };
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
                  const ReindexProgress& progress, std::vector<ReindexFailure>& failures) {
  auto server = tables::createServer(first->tableClass);
  if (server == nullptr || !server->isOpen()) {
    failures.push_back(
        {std::string(first->tableFile), server ? server->status().toString() : "no such table"});
    return;
  }
  xbase::Table& table = server->table();
  for (auto step = first; step != last; ++step) {
    if (progress.beginBuild) progress.beginBuild(*step, table.recCount());
    const xbase::Status built =
        table.createIndex(std::string(step->baseName), step->key, [&](std::uint32_t) {
          if (progress.advance) progress.advance();
        });
    if (built.code() == xbase::StatusCode::InUse) {
      failures.push_back({std::string(step->tableFile), "in use"});
      break;
    }
    if (!built) {
      failures.push_back({std::string(step->baseName) + ".ntx", built.toString()});
      break;
    }
  }
  server->close();
}

}  // namespace

std::vector<ReindexFailure> reindexAll(const ReindexProgress& progress) {
  std::vector<ReindexFailure> failures;
  const Steps& steps = reindexSteps();
  for (auto first = steps.begin(); first != steps.end();) {
    auto last = first;
    while (last != steps.end() && last->tableClass == first->tableClass) ++last;
    reindexTable(first, last, progress, failures);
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
