/*
 * Maps browser print commands to report slots and drives the external report program. reportSlots
 * is a fixed static table, and findReportSlot finds an entry by browser class or by table class.
 * printRecords opens the run-table server and checks the slot number and the three target text
 * fields. Only then does it write the paths into that record, commit and close the table, and
 * start rrwrun detached on the slot. All checks run before the first write, and the table is
 * closed before the launch.
 */
#include "tables/report_print.h"

#include <string>

#include "platform/runtime/files.h"
#include "platform/runtime/text.h"
#include "tables/directories.h"
#include "tables/table_server.h"
#include "xbase/field.h"

namespace vldx::tables {

namespace {

// Prefers the spelling found on disk, so an existing file keeps its real case. When nothing is
// found, it joins dir and name exactly as given.
std::string inDir(const std::string& dir, std::string_view name)
{
    auto found = files::findInDir(dir, name);
    return found ? *found : dir + std::string(name);
}

}  // namespace

const std::vector<ReportSlot>& reportSlots()
{
    // slot is a record number in the run-table. Slot 1 appears twice, once for each of its two
    // browsers.
    static const std::vector<ReportSlot> slots = {
        {1, "AERSOLBROWSER", "RIDUDE", "Aersol", "Aersol.DBF", "Aersol.NTX"},
        {1, "COUNTRYBROWSER", "COUNTRY", "Country", "Country.DBF", "Country.NTX"},
        {2, "ARATMZBROWSER", "ARATMZ", "Aratmz", "Aratmz.DBF", "Aratmz.NTX"},
        {4, "DBDEFINEBROWSER", "DBDEFINE", "Define", "Define.DBF", "Define.NTX"},
        {5, "ECONOMICBROWSER", "ECONOMIC", "Economic", "Economic.DBF", "Economic.NTX"},
        {6, "LINKBROWSER", "LINK", "Links", "Link.DBF", "Link.NTX"},
        {7, "MATERIALBROWSER", "MATERIAL", "Material", "Material.DBF", "Material.NTX"},
        {8, "NORMALBROWSER", "NORMAL", "Normal", "Normal.DBF", "Normal.NTX"},
        {9, "PACKAGEBROWSER", "PACKAGE", "Package", "Package.DBF", "Package.NTX"},
        {10, "PARAMBROWSER", "DBPARAM", "Param", "Param.DBF", "Param.NTX"},
        {11, "PASQUILLBROWSER", "PASQUILL", "Pasquill", "Pasquill.DBF", "Pasquill.NTX"},
        {12, "RADISTBROWSER", "RADIST", "Radist", "Radist.DBF", "Radist.NTX"},
        {13, "RESPBROWSER", "RESP", "Resp", "Resp.DBF", "Resp.NTX"},
        {14, "RFRACBROWSER", "RFRAC", "Rfrac", "Rfrac.DBF", "Rfrac.NTX"},
        {15, "SEVFRCBROWSER", "SEVFRC", "Sevfrc", "Sevfrc.DBF", "Sevfrc.NTX"},
    };
    return slots;
}

const ReportSlot* findReportSlot(std::string_view className)
{
    // The input is upper-cased once, and the stored strings are already upper case. For example,
    // "countrybrowser" becomes "COUNTRYBROWSER" and matches slot 1.
    std::string wanted = text::upper1252(className);
    for (const ReportSlot& s : reportSlots())
        if (wanted == s.browser || wanted == s.className) return &s;
    return nullptr;
}

Status printRecords(int slot, std::string_view reportName, std::string_view masterFile, std::string_view indexFile,
                    process::ProcessLauncher& launcher)
{
    auto opened = openServer("RRWRUNTABLE");
    if (!opened) return opened.status();
    auto& server = opened.value();
    // The path is taken while the server is open, because it is passed to rrwrun after the close.
    const std::string runTable = server->path();
    // slot must lie between 1 and recCount. The slot < 1 test runs first, so a negative slot is
    // rejected before the cast could wrap it to a large unsigned value.
    if (slot < 1 || static_cast<std::uint32_t>(slot) > server->recCount())
        return Status::error(StatusCode::NotFound, runTable,
                             "report slot " + std::to_string(slot) + " is not in the run-table");

    const std::string& programDir = directories::programDirectory();
    const std::string& databaseDir = directories::databaseDirectory();
    struct Value {
        const char* field;
        std::string text;
    };
    // RI_REPORT gets no extension. The master and index paths go through inDir so they match the
    // files on disk.
    const Value values[] = {
        {"RI_REPORT", programDir + std::string(reportName)},
        {"RI_MASTER", inDir(databaseDir, masterFile)},
        {"RI_MINDEX", inDir(databaseDir, indexFile)},
    };
    // Checked on the file's own fields before any is written: a put refused
    // half way would leave the slot naming one table with another's index,
    // and a path cut to its field would name another file.
    for (const Value& v : values) {
        // pos == 0 means the field is missing from the file. The width comes from the file, not
        // the description. For example, an 81-character master path fails against an 80-wide
        // RI_MASTER.
        const int pos = server->fieldPos(v.field);
        if (pos == 0 || server->fileField(pos).type != xbase::FieldType::Character)
            return Status::error(StatusCode::Corrupt, runTable,
                                 std::string("not a run-table: it has no text field ") + v.field);
        const int width = server->fileField(pos).length;
        if (static_cast<int>(v.text.size()) > width)
            return Status::error(StatusCode::InvalidArgument, runTable,
                                 std::string(v.field) + " cannot hold the " + std::to_string(v.text.size()) +
                                     " characters of " + v.text + " (at most " + std::to_string(width) + ")");
    }

    // Moves to the slot record first, so that the three puts land in it.
    if (Status st = server->goTo(static_cast<std::uint32_t>(slot)); !st) return st;
    for (const Value& v : values)
        if (Status st = server->putString(v.field, v.text); !st) return st;
    if (Status st = server->commit(); !st) return st;
    // The close comes before the launch, so the run-table is committed and closed before the
    // report program starts.
    if (Status st = server->close(); !st) return st;

    process::LaunchResult started =
        launcher.startDetached(programDir + "rrwrun", {runTable, std::to_string(slot), "/R", "/WY"}, programDir);
    // The slot has already been written at this point. The launcher's own error text is used when
    // it gives one, otherwise a fixed message.
    if (!started.ok)
        return Status::error(StatusCode::IoError, programDir + "rrwrun",
                             started.error.empty() ? "the report program did not start" : started.error);
    return Status::ok();
}

Status printRecords(const ReportSlot& slot, process::ProcessLauncher& launcher)
{
    // Forwards the four slot fields to the general overload.
    return printRecords(slot.slot, slot.reportName, slot.masterFile, slot.indexFile, launcher);
}

}  // namespace vldx::tables
