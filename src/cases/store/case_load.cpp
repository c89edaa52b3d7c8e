#include "cases/store/case_load.h"

#include <optional>
#include <string>

#include "cases/store/case_lists.h"
#include "cases/store/case_rows.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"

namespace vldx::cases::store {

namespace {

bool isYes(const tables::TableServer& s, const char* field) { return s.getString(field) == "Y"; }

// A number field as stored: blank is 0, as in every xBase program; other
// text that is no number is kept in `text`, for the window to refuse rather
// than take the first digits or the 0 it would read as.
struct StoredNumber {
    double value = 0;
    std::string text;
};

StoredNumber storedNumber(const tables::TableServer& m, const char* field)
{
    const std::string stored = text::trim(m.getString(field));
    const std::optional<double> n = stored.empty() ? 0.0 : numbers::exact(stored);
    if (n) return {*n, {}};
    return {numbers::val(stored), stored};
}

void loadOptions(const tables::TableServer& m, CaseState& c)
{
    c.title = m.getString("TITLE");
    c.form = m.getString("FORM");
    c.parameterSet = m.getString("PARANAME");
    c.exclusiveUse = isYes(m, "LEXCLUSE");
    c.shipments = m.getString("TABSPY");
    c.aggregateData = m.getString("NORMLINK") != "L";

    const StoredNumber iana = storedNumber(m, "IANA");
    c.analysisText = iana.text;
    if (iana.text.empty()) c.analysisButton = iana.value == 1 ? 1 : iana.value == 2 ? 2 : 3;

    const StoredNumber ipsqb = storedNumber(m, "IPSQB");
    c.pasquillText = ipsqb.text;
    if (ipsqb.text.empty()) c.pasquillButton = ipsqb.value == 0 ? 0 : ipsqb.value == 1 ? 1 : 2;
    if (c.pasquillButton == 1) {
        static const char* const percent[] = {"PASQPRCA", "PASQPRCB", "PASQPRCC", "PASQPRCD", "PASQPRCE", "PASQPRCF"};
        for (int i = 0; i < 6; ++i) {
            const StoredNumber stored = storedNumber(m, percent[i]);
            c.pasquillPercent[i] = stored.value;
            c.pasquillPercentText[i] = stored.text;
        }
    } else if (c.pasquillButton == 2) {
        c.pasquillCategory = m.getString("PASQKAT");
    }
    // Every set name is taken, used or not: Save writes them all back, and a
    // name left out would be stored as a blank.
    c.pasquillSet = m.getString("PASQNAME");

    // Records of the older layout have no normal-mode flag: a stored set name
    // stands for it.
    const std::string normalFlag = m.getString("LUSERAGG");
    c.normalSet = m.getString("NORMNAME");
    c.normalData = normalFlag == "Y" || (normalFlag != "N" && !text::trim(c.normalSet).empty());

    c.accidentData = isYes(m, "LUSERACC");
    c.accidentSet = m.getString("ACCNAME");
    c.respData = isYes(m, "LUSERESP");
    c.aerosolData = isYes(m, "LUSERAER");
    c.countryData = isYes(m, "LCOUNTRY");
    c.countrySet = m.getString("COUNNAME");
    c.economicData = isYes(m, "LECONOMY");
    c.economicSet = m.getString("ECONNAME");
}

}  // namespace

Result<CaseState> loadCase(tables::TableServer& main, std::uint32_t recno)
{
    if (!main.isOpen()) return main.status();
    // A case the window could not save is not opened for editing.
    if (const Status& refusal = main.indexStatus(); !refusal) return refusal;
    if (Status st = main.goTo(recno); !st) return st;
    if (main.eof())
        return Status::error(StatusCode::NotFound, main.fileName(), "no case at record " + std::to_string(recno));
    // A record marked deleted keeps its title: the user is told which case went.
    if (main.isDeleted()) {
        return Status::error(StatusCode::NotFound, main.fileName(),
                             "the case " + caseName(main.getString("TITLE")) +
                                 " was deleted by another user or in another window");
    }
    CaseState c;
    c.window = CaseWindow::Edit;
    loadOptions(main, c);
    const std::string title = c.title;

    Status st;
    if (c.aggregateData) {
        st = readCaseRows("MAINNORM", title, [&](const tables::TableServer& row) {
            appendMode(c, row.getString("NM"), row.getString("DISTKM"));
        });
    } else {
        st = readCaseRows("MAINLINK", title,
                          [&](const tables::TableServer& row) { c.links.push_back(row.getString("LINKNAME")); });
    }
    if (st) {
        st = readCaseRows("MAINPACK", title,
                          [&](const tables::TableServer& row) { c.packages.push_back(row.getString("PACKAGE")); });
    }
    if (!st) return st;
    return c;
}

CaseState newCase()
{
    CaseState c;
    c.window = CaseWindow::New;
    c.analysisButton = 1;
    c.pasquillButton = 0;
    return c;
}

}  // namespace vldx::cases::store
