#include "cases/store/case_save.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cases/store/case_rows.h"
#include "cases/store/case_save_note.h"
#include "platform/runtime/text.h"

namespace vldx::cases::store {

namespace {

const char* flag(bool on) { return on ? "Y" : "N"; }

// Collects the first failure of a run of field writes.
class Writer {
public:
    explicit Writer(tables::TableServer& s) : s_(s) {}
    void text(std::string_view field, std::string_view value) { keep(s_.putString(field, value)); }
    void number(std::string_view field, double value) { keep(s_.putNumber(field, value)); }
    void keep(Status st)
    {
        if (status.isOk() && st.failed()) status = std::move(st);
    }
    Status status;

private:
    tables::TableServer& s_;
};

CaseWrites writesOf(const std::string& title, const CaseState& c)
{
    CaseWrites w;
    w.title = title;
    auto text = [&](const char* field, std::string_view value) {
        w.main.push_back({field, false, std::string(value), 0});
    };
    auto number = [&](const char* field, double value) { w.main.push_back({field, true, "", value}); };
    const int iana = c.analysisButton == 1 ? 1 : c.analysisButton == 2 ? 2 : 3;
    const int ipsqb = c.pasquillButton == 0 ? 0 : c.pasquillButton == 1 ? 1 : 2;
    text("TITLE", title);
    text("FORM", c.form);
    number("IANA", iana);
    number("IPSQB", ipsqb);
    text("PARANAME", c.parameterSet);
    text("LCOUNTRY", flag(c.countryData));
    text("COUNNAME", c.countrySet);
    text("LUSERACC", flag(c.accidentData));
    text("ACCNAME", c.accidentSet);
    text("NORMLINK", c.aggregateData ? "A" : "L");
    // NONORLNK is not the window's: an overwritten record keeps it.
    text("TABSPY", c.shipments);
    text("LECONOMY", flag(c.economicData));
    text("ECONNAME", c.economicSet);
    text("LEXCLUSE", flag(c.exclusiveUse));
    text("PASQNAME", c.pasquillSet);
    text("PASQKAT", ipsqb == 2 ? c.pasquillCategory : "");
    static const char* const percent[] = {"PASQPRCA", "PASQPRCB", "PASQPRCC", "PASQPRCD", "PASQPRCE", "PASQPRCF"};
    for (int i = 0; i < 6; ++i) number(percent[i], ipsqb == 1 ? c.pasquillPercent[i] : 0);
    text("NORMNAME", c.normalSet);
    text("LUSERAGG", flag(c.normalData));
    text("LUSERESP", flag(c.respData));
    text("LUSERAER", flag(c.aerosolData));

    w.children.push_back({"MAINPACK", "PACKAGE", c.packages, std::nullopt});
    if (c.aggregateData)
        w.children.push_back({"MAINNORM", "NM", c.modes, c.distances});
    else
        w.children.push_back({"MAINLINK", "LINKNAME", c.links, std::nullopt});
    return w;
}

// Makes the case's rows of one child table match `list`: rows whose element
// is not listed are marked deleted, listed elements without a row get one.
// For MAINNORM, `distances` runs parallel to `list` and a found row takes the
// listed distance. Blank entries are skipped, never stored.
Status replaceRows(const std::string& title, const CaseWrites::Rows& rows)
{
    const char* field = rows.field.c_str();
    const std::vector<std::string>& list = rows.elements;
    const std::vector<std::string>* distances = rows.distances ? &*rows.distances : nullptr;
    auto opened = tables::openServer(rows.className);
    if (!opened) return opened.status();
    tables::TableServer& server = *opened.value();
    const int width = fieldWidth(server, field);
    std::vector<std::string> wanted;
    for (const std::string& e : list) wanted.push_back(text::padRight(e, width));

    Status st = forEachCaseRow(server, title, [&](tables::TableServer& row) {
        const std::string element = row.getString(field);
        if (std::find(wanted.begin(), wanted.end(), element) != wanted.end()) return Status::ok();
        return row.deleteRecord();
    });

    for (std::size_t i = 0; st && i < list.size(); ++i) {
        if (text::trim(list[i]).empty()) continue;
        const std::string distance =
            distances && i < distances->size() ? text::padRight((*distances)[i], fieldWidth(server, "DISTKM")) : "";
        auto found = findCaseRow(server, title, field, list[i]);
        if (!found) {
            st = found.status();
            break;
        }
        Writer w(server);
        if (found.value()) {
            if (!distances || server.getString("DISTKM") == distance) continue;
            w.text("DISTKM", distance);
        } else {
            w.keep(server.append());
            w.text("TITLE", title);
            w.text(field, wanted[i]);
            if (distances) w.text("DISTKM", distance);
        }
        w.keep(server.commit());
        st = w.status;
    }
    Status closed = server.close();
    return st ? closed : st;
}

SaveResult failed(Status st) { return {SaveOutcome::Failed, std::nullopt, std::move(st)}; }

SaveResult refused(Message m) { return {SaveOutcome::Refused, std::move(m), {}}; }

}  // namespace

Message overwriteQuestion() { return {"Edit Case", "Do You want to overwrite the existing Case?", BoxKind::YesNo}; }

Message caseExistsError() { return {"", "This Case name do already exist!", BoxKind::Error}; }

Message noTitleError() { return {"", "A Case name MUST be entered!", BoxKind::Error}; }

Status writeCase(tables::TableServer& main, const CaseWrites& w, bool append)
{
    Writer writer(main);
    if (append) writer.keep(main.append());
    if (!writer.status) return writer.status;
    for (const CaseWrites::Field& f : w.main) {
        if (f.number)
            writer.number(f.name, f.value);
        else
            writer.text(f.name, f.text);
    }
    writer.keep(main.commit());
    if (!writer.status) return writer.status;
    for (const CaseWrites::Rows& rows : w.children) {
        if (Status st = replaceRows(w.title, rows); !st) return st;
    }
    return Status::ok();
}

SaveResult saveCase(tables::TableServer& main, const CaseState& c, const AskFn& ask)
{
    if (isBlankTitle(c.title)) return refused(noTitleError());
    if (!main.isOpen()) return failed(main.status());
    const std::string title = storedTitle(c.title);

    auto found = findCaseRow(main, title, "", "");
    if (!found) return failed(found.status());
    if (found.value()) {
        if (c.window == CaseWindow::New) return refused(caseExistsError());
        if (!ask || !ask(overwriteQuestion())) return {SaveOutcome::Declined, std::nullopt, {}};
    }
    const CaseWrites writes = writesOf(title, c);
    // Noted before the first write, so that a save cut short is finished at the next start.
    auto note = noteSave(main, writes);
    if (!note) return failed(note.status());
    const Status st = writeCase(main, writes, !found.value());
    // A failed save is told now; its note must not replay it over a later one.
    (void)note->remove();
    if (!st) return failed(st);
    return {};
}

}  // namespace vldx::cases::store
