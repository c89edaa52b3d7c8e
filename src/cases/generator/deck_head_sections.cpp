// Header, inventory, normal-transport and accident sections.

#include "cases/generator/deck_numbers.h"
#include "cases/generator/deck_sections.h"
#include "cases/generator/lookup.h"
#include "cases/generator/run_stop.h"
#include "platform/runtime/text.h"

namespace vldx::cases::generator {

namespace {

// Lists that run over several lines: `perLine` values on the first line and
// on each continuation, the last continuation taking whatever is left.
void writeWrappedList(DeckContext& c, const char* section, const char* keyword, int indent,
                      const std::vector<std::string>& entries, int perLine, int lastBreak)
{
    Line line(keyword);
    for (size_t i = 1; i <= entries.size(); ++i) {
        const std::string v = text::trimRight(entries[i - 1]);
        // A break comes before entry i when i−1 is a multiple of perLine and i ≤ lastBreak. With
        // perLine 5 and lastBreak 16, breaks come before entries 6, 11 and 16, and entries 16
        // onward all share the last line.
        const bool breakHere = i > 1 && (i - 1) % static_cast<size_t>(perLine) == 0 && static_cast<int>(i) <= lastBreak;
        if (breakHere) {
            c.out.put(section, line);
            // A continuation starts at the indent with its first value, without the two-blank
            // separator.
            line = Line(blanks(indent));
            line.value(v);
        } else {
            line.sepValue(v);
        }
    }
    c.out.put(section, line);
}

void writeNormalBlock(DeckContext& c, const tables::TableServer& n, int m)
{
    // counter is 1 only for the first block written since writeNormalTransport reset it. Later
    // blocks and the country lines after them are indented.
    Line first(c.counter == 1 ? "NORMAL  NMODE=" : blanks(8) + "NMODE=");
    first.value(plain(m));
    first.eachAfterTwo({c.numbers.field(n, "FTZNR"), c.numbers.field(n, "FTZNS"), c.numbers.field(n, "FTZNU"),
                        c.numbers.field(n, "VELR"), c.numbers.field(n, "VELS")});
    c.out.put("NORMAL", first);
    static const char* const rows[4][5] = {
        {"VELU", "CREWNO", "ADSTCW", "HANDNO", "STOPTIM"},
        {"MINST", "TIMZR", "FMINCL", "PDST", "RST"},
        {"DTSTOR", "PDSTOR", "RSTOR", "PPV", "FRSHR"},
        {"FCTST", "FTLFWY", "TCNTPR", "TCNTPS", "TCNTPU"},
    };
    // Four more lines of five fields each, indented 17, follow the mode line.
    for (const auto& row : rows) {
        std::vector<std::string> values;
        for (const char* f : row) values.push_back(c.numbers.field(n, f));
        c.out.put("NORMAL", Line(blanks(17)).joined(values));
    }
    ++c.counter;
}

// The three zone records that follow a found severity-fraction key must be
// that set's, mode's and category count's NPOP 1, 2 and 3; anything else
// would put another data set's fractions into the deck.
void checkSeverityZones(DeckContext& c, tables::TableServer& s, int m)
{
    // accidentSet is padded to 12 so it compares equal to ACCNAME as stored.
    const std::string set = text::padRight(text::unpadded(c.state.accidentSet), 12);
    for (int p = 1; p <= 3; ++p) {
        const bool ok = !s.eof() && stored(s, "ACCNAME") == set && stored(s, "NM") == modeKey(m) &&
                        number(s, "NSEV") == c.data.nsev && stored(s, "NPOP") == std::to_string(p);
        if (!ok)
            stopRun("Data Set: " + text::trimRight(c.state.accidentSet) + " for Mode: " + plain(m) +
                    " needs NPOP 1, 2 and 3 in SEVFRC!");
        // Each record checked is skipped past, so the caller has to seek the key again before
        // writing.
        checked(s.skip());
    }
}

void writeSeverityZone(DeckContext& c, const tables::TableServer& s, int p, int m)
{
    std::string head;
    // counter moves 1→2→3. Without ARATMZ lines, the first zone gets "ACCIDENT SEVFRC  NPOP=".
    // After ARATMZ has set counter to 2, the first zone gets nine blanks and then "SEVFRC  NPOP=".
    // Every later zone gets only "NPOP=".
    if (c.counter == 1) {
        head = "ACCIDENT ";
        c.counter = 2;
    } else {
        head = blanks(9);
    }
    if (c.counter == 2) {
        head += "SEVFRC  NPOP=";
        c.counter = 3;
    } else {
        head += blanks(8) + "NPOP=";
    }
    Line line(head);
    line.value(plain(p)).text("  NMODE=").value(plain(m));
    line.eachAfterTwo(c.numbers.range(s, "SEVFRC", 1, 6, c.data.nsev));
    const std::string& full = line.str();
    if (full.size() <= 80) {
        c.out.put("SEVFRC", line);
    } else {
        // Split after the last blank within 80 columns; the rest goes on a
        // continuation line that is not split again.
        size_t cut = full.find_last_of(' ', 79);
        // Cutting just after the blank keeps that blank on the first line. With no blank in the
        // first 80 columns, the line is cut at 80.
        cut = cut == std::string::npos ? 80 : cut + 1;
        Line head1(full.substr(0, cut));
        Line rest(blanks(17));
        // The remainder is added as a value, so an overflow there is reported by the remainder's
        // text.
        rest.value(full.substr(cut));
        c.out.put("SEVFRC", head1);
        c.out.put("SEVFRC", rest);
    }
    writeSeverityContinuations(c, "SEVFRC", s, "SEVFRC");
}

}  // namespace

void writeSeverityContinuations(DeckContext& c, const char* section, const tables::TableServer& server,
                                const std::string& prefix)
{
    const int n = c.data.nsev;
    if (n > 6) c.out.put(section, Line(blanks(24)).joined(c.numbers.range(server, prefix, 7, 12, n)));
    if (n > 12) c.out.put(section, Line(blanks(24)).joined(c.numbers.range(server, prefix, 13, 18, n)));
    if (n > 18) c.out.put(section, Line(blanks(24)).joined(c.numbers.range(server, prefix, 19, 20, n)));
}

void writeHeader(DeckContext& c)
{
    const WorkingData& d = c.data;
    const ValueSource theCase = caseSource(c.state.title);
    // Title and form are checked only for line breaks, not as numbers.
    c.out.put("TITLE", Line("TITLE   ").value(c.numbers.text(c.state.title, theCase, "TITLE")));
    c.out.put("FORM", Line("FORM    ").value(c.numbers.text(c.state.form, theCase, "FORM")));
    Line dimen("DIMEN   ");
    // DIMEN holds the isotope count, nsev, the group count, nrad and nareas, in that order.
    dimen.value(twoChar(static_cast<int>(d.isotopes.size()))).sepValue(d.nsevText);
    dimen.sepValue(twoChar(static_cast<int>(d.groups.size()))).sepValue(d.nradText);
    dimen.text(" ").value(d.nareasText);
    c.out.put("DIMEN", dimen);
    Line parm("PARM    ");
    parm.value(d.irnkc).text(" ").value(twoChar(d.iana)).text(" ").value(d.iuopt);
    parm.text(" ").value(d.isen).text(" ").value(twoChar(d.ipsqb));
    c.out.put("PARM", parm);
    const CountryValues& v = d.country;
    // The densities go in together or not at all.
    if (c.state.countryData && !v.popden1.empty() && !v.popden2.empty() && !v.popden3.empty())
        c.out.put("POPDEN", Line("POPDEN  ")
                                .joined({c.numbers.checked(v.popden1, v.source, "POPDEN1"),
                                         c.numbers.checked(v.popden2, v.source, "POPDEN2"),
                                         c.numbers.checked(v.popden3, v.source, "POPDEN3")}));
}

void writeInventory(DeckContext& c)
{
    // Isotopes break before 9, 17, 25, 33, 41, 49 and 57. Entries 57 onward stay on the last line.
    writeWrappedList(c, "PACKAGE LABGRP", "PACKAGE  LABGRP", 17, c.data.groups, 5, 16);
    writeWrappedList(c, "SHIPMENT LABISO", "SHIPMENT  LABISO", 18, c.data.isotopes, 8, 57);
}

void writeNormalTransport(DeckContext& c)
{
    // counter is reset even without NORMAL data, so the first country line then begins with
    // "NORMAL  ".
    c.counter = 1;
    if (c.state.normalData) {
        Server n = openTable(c.source, "NORMAL");
        for (int m = 1; m <= 12; ++m) {
            if (!c.data.modeUsed(m)) continue;
            if (seekName(*n, c.state.normalSet, 12, modeKey(m))) {
                writeNormalBlock(c, *n, m);
            } else {
                // A missing NORMAL set for a used mode only warns; the deck goes on without that
                // block.
                c.notices.push_back(
                    tableNotice(BoxKind::Warning,
                                "NORMAL: " + text::trimRight(c.state.normalSet) +
                                    " - Mode: " + text::trimRight(modeKey(m)) + " NOT found!",
                                "DEFAULT NORMAL Data for NM " + text::trimRight(modeKey(m)) + " will be used.", true));
            }
        }
    }
    const CountryValues& v = c.data.country;
    const CountryLine lines[] = {{"RPD=", "RPD", &v.rpd},
                                 {"RR=", "RR", &v.rr},
                                 {"RS=", "RS", &v.rs},
                                 {"RU=", "RU", &v.ru},
                                 {"FNOATT=", "FNOATT", &v.fnoatt}};
    for (const CountryLine& l : lines) {
        // Empty country values are left out, and the counter advances only for lines actually
        // written.
        if (l.value->empty()) continue;
        c.out.put("NORMAL", Line(c.counter == 1 ? "NORMAL  " : blanks(8))
                                .text(l.key)
                                .value(c.numbers.checked(*l.value, v.source, l.field)));
        ++c.counter;
    }
}

void writeAccidents(DeckContext& c)
{
    if (!c.state.accidentData) return;
    c.counter = 1;
    {
        Server a = openTable(c.source, "ARATMZ");
        for (int m = 1; m <= 12; ++m) {
            // Modes without an ARATMZ set are skipped without a notice.
            if (!c.data.modeUsed(m) || !seekName(*a, c.state.accidentSet, 12, modeKey(m))) continue;
            Line line(c.counter == 1 ? "ACCIDENT ARATMZ  " : blanks(17));
            if (c.counter == 1) c.counter = 2;
            // All three ARATMZ fields are required.
            line.text("NMODE=").value(plain(m)).eachAfterTwo(c.numbers.range(*a, "ARATMZ", 1, 3, 3));
            c.out.put("ARATMZ", line);
        }
    }
    Server s = openTable(c.source, "SEVFRC");
    selectIndex(*s, "Sevfrc2.ntx");
    for (int m = 1; m <= 12; ++m) {
        const std::string rest = modeKey(m) + c.data.nsevText;
        if (!c.data.modeUsed(m) || !seekName(*s, c.state.accidentSet, 12, rest)) continue;
        // checkSeverityZones moves the record pointer past the three zones, so the key is sought
        // again before the zones are written.
        checkSeverityZones(c, *s, m);
        seekName(*s, c.state.accidentSet, 12, rest);
        for (int p = 1; p <= 3; ++p) {
            writeSeverityZone(c, *s, p, m);
            // Each zone is written from the current record; skip moves on to the next NPOP.
            checked(s->skip());
        }
    }
}

}  // namespace vldx::cases::generator
