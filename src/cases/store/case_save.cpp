#include "cases/store/case_save.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cases/store/case_rows.h"
#include "platform/runtime/text.h"

namespace vldx::cases::store {

namespace {

const char* flag(bool on) { return on ? "Y" : "N"; }

// Collects the first failure of a run of field writes.
class Writer {
public:
    explicit Writer(tables::TableServer& s) : s_(s) {}
    void text(const char* field, std::string_view value) { keep(s_.putString(field, value)); }
    void number(const char* field, double value) { keep(s_.putNumber(field, value)); }
    void keep(Status st)
    {
        if (status.isOk() && st.failed()) status = std::move(st);
    }
    Status status;

private:
    tables::TableServer& s_;
};

void writeMainFields(Writer& w, const std::string& title, const CaseState& c)
{
    const int iana = c.analysisButton == 1 ? 1 : c.analysisButton == 2 ? 2 : 3;
    const int ipsqb = c.pasquillButton == 0 ? 0 : c.pasquillButton == 1 ? 1 : 2;
    w.text("TITLE", title);
    w.text("FORM", c.form);
    w.number("IANA", iana);
    w.number("IPSQB", ipsqb);
    w.text("PARANAME", c.parameterSet);
    w.text("LCOUNTRY", flag(c.countryData));
    w.text("COUNNAME", c.countrySet);
    w.text("LUSERACC", flag(c.accidentData));
    w.text("ACCNAME", c.accidentSet);
    w.text("NORMLINK", c.aggregateData ? "A" : "L");
    // NONORLNK is not the window's: an overwritten record keeps it.
    w.text("TABSPY", c.shipments);
    w.text("LECONOMY", flag(c.economicData));
    w.text("ECONNAME", c.economicSet);
    w.text("LEXCLUSE", flag(c.exclusiveUse));
    w.text("PASQNAME", c.pasquillSet);
    w.text("PASQKAT", ipsqb == 2 ? c.pasquillCategory : "");
    static const char* const percent[] = {"PASQPRCA", "PASQPRCB", "PASQPRCC", "PASQPRCD", "PASQPRCE", "PASQPRCF"};
    for (int i = 0; i < 6; ++i) w.number(percent[i], ipsqb == 1 ? c.pasquillPercent[i] : 0);
    w.text("NORMNAME", c.normalSet);
    w.text("LUSERAGG", flag(c.normalData));
    w.text("LUSERESP", flag(c.respData));
    w.text("LUSERAER", flag(c.aerosolData));
}

// Makes the case's rows of one child table match `list`: rows whose element
// is not listed are marked deleted, listed elements without a row get one.
// For MAINNORM, `distances` runs parallel to `list` and a found row takes the
// listed distance. Blank entries are skipped, never stored.
Status replaceRows(const char* className, const char* field, const std::string& title,
                   const std::vector<std::string>& list, const std::vector<std::string>* distances)
{
    auto opened = tables::openServer(className);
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

SaveResult saveCase(tables::TableServer& main, const CaseState& c, const AskFn& ask)
{
    if (isBlankTitle(c.title)) return refused(noTitleError());
    if (!main.isOpen()) return failed(main.status());
    const std::string title = storedTitle(c.title);

    auto found = findCaseRow(main, title, "", "");
    if (!found) return failed(found.status());
    Writer w(main);
    if (found.value()) {
        if (c.window == CaseWindow::New) return refused(caseExistsError());
        if (!ask || !ask(overwriteQuestion())) return {SaveOutcome::Declined, std::nullopt, {}};
    } else {
        w.keep(main.append());
        if (!w.status) return failed(w.status);
    }
    writeMainFields(w, title, c);
    w.keep(main.commit());
    if (!w.status) return failed(w.status);

    Status st = replaceRows("MAINPACK", "PACKAGE", title, c.packages, nullptr);
    if (st) {
        st = c.aggregateData ? replaceRows("MAINNORM", "NM", title, c.modes, &c.distances)
                             : replaceRows("MAINLINK", "LINKNAME", title, c.links, nullptr);
    }
    if (!st) return failed(st);
    return {};
}

}  // namespace vldx::cases::store
