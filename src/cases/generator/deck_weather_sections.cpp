// Weather data of dispersal accidents, radial distances with the other
// country values, and economic data.

#include "cases/generator/deck_numbers.h"
#include "cases/generator/deck_sections.h"
#include "cases/generator/lookup.h"
#include "cases/generator/run_stop.h"
#include "platform/runtime/text.h"

namespace vldx::cases::generator {

namespace {

// The one stop for two faults: the set and category are not found, or the count of their records
// differs from NAREAS.
const char* const kPasquillInconsistent = "Please Check for inconsistencies in PASQUILL Database!";

// The values of one field over the records of a set and category, five per
// line; the sixth line takes every value from the 26th on.
void writePasquillList(DeckContext& c, const char* section, const std::string& firstPrefix,
                       const std::vector<std::string>& values)
{
    Line line(firstPrefix);
    int n = 0;
    for (const std::string& v : values) {
        ++n;
        line.value(v).text("  ");
        // Each value is followed by two blanks. After the 5th, 10th, and so on up to the 25th
        // value, the line goes out and the next begins 16 blanks in. Past 25 no line goes out, so
        // 32 values give five lines of five and a sixth line of seven.
        if (n % 5 == 0 && n <= 25) {
            c.out.put(section, line);
            line = Line(blanks(16));
        }
    }
    // Puts out the line still open. With no values, n is 0 and counts as just flushed, so no line
    // is written.
    if (!(n % 5 == 0 && n <= 25)) c.out.put(section, line);
}

void writePasquillAreas(DeckContext& c)
{
    Server p = openTable(c.source, "PASQUILL");
    // A blank category becomes a single blank, which is sought after the set name padded to 12.
    const std::string category = text::padRight(text::trim(c.state.pasquillCategory), 1);
    if (!seekName(*p, c.state.pasquillSet, 12, category)) stopRun(kPasquillInconsistent);
    const int nareas = number(*p, "NAREAS");
    // The walk starts at the found record and stops at the first record whose set and category
    // differ from this key.
    const std::string key = stored(*p, "PASQNAME") + stored(*p, "PASQKAT");
    std::vector<std::string> areas, levels;
    walkChecked(
        *p,
        [&] {
            if (stored(*p, "PASQNAME") + stored(*p, "PASQKAT") != key) return false;
            areas.push_back(c.numbers.field(*p, "AREADA"));
            levels.push_back(c.numbers.field(*p, "DFLEV"));
            return true;
        },
        tables::TableServer::WalkFrom::Here);
    // The engine reads NAREAS values; a set with more or fewer records would
    // shift everything after it.
    if (static_cast<int>(areas.size()) != nareas) stopRun(kPasquillInconsistent);
    writePasquillList(c, "AREADA", blanks(7) + "AREADA   ", areas);
    writePasquillList(c, "DFLEV", blanks(9) + "DFLEV  ", levels);
}

void writeFrequencies(DeckContext& c)
{
    std::vector<std::string> values;
    for (double pct : c.data.percent) values.push_back(frequencyText(pct));
    c.out.put("PSPROB", Line(blanks(7) + "PSPROB   ").joined(values));
}

void writeRadialDistances(DeckContext& c)
{
    Server r = openTable(c.source, "RADIST");
    const double nrad = c.data.nrad;
    // NORAD is compared with NRAD exactly, as doubles. When no record passes, eof() holds at once
    // and the run stops.
    checked(r->setFilter([nrad](const tables::TableServer& row) { return row.getNumber("NORAD") == nrad; }));
    if (r->eof()) stopRun("Check that Data for the choosen NRAD Exists in RADIST!");
    int n = 0;
    walkChecked(*r, [&] {
        ++n;
        // Only the first record carries the keyword. 'OTHER   RADIST   NPOP=1  ' is 25 characters,
        // as is blanks(17) + 'NPOP=' + a one-digit n + two blanks, so each record's radii start in
        // the same column as the continuation lines.
        Line line(n == 1 ? "OTHER   RADIST   NPOP=1  " : blanks(17) + "NPOP=" + plain(n) + "  ");
        c.out.put("OTHER", line.joined(c.numbers.range(*r, "RADIST", 1, 3, c.data.nrad)));
        for (int first = 4; first <= 13; first += 3) {
            // Only the first field decides each group (4-6, 7-9, 10-12, 13-15). A blank group is
            // skipped, but when it starts within NRAD, checking its empty first field refuses the
            // deck.
            if (!filled(*r, "RADIST" + std::to_string(first))) {
                // The engine still reads the radii up to NRAD.
                if (first <= c.data.nrad) c.numbers.field(*r, "RADIST" + std::to_string(first));
                continue;
            }
            c.out.put("OTHER", Line(blanks(25)).joined(c.numbers.range(*r, "RADIST", first, first + 2, c.data.nrad)));
        }
        // Tells writeOther that the OTHER keyword is already out.
        c.counter = 2;
        return true;
    });
}

}  // namespace

void writeWeather(DeckContext& c)
{
    if (c.data.ipsqb == 2) writePasquillAreas(c);
    if (c.data.ipsqb == 1) writeFrequencies(c);
}

void writeOther(DeckContext& c)
{
    c.counter = 1;
    // After any radial distance line, counter is 2. So only when there are none does the first
    // filled country value carry 'OTHER'.
    if (c.data.nrad > 0) writeRadialDistances(c);
    const CountryValues& v = c.data.country;
    const CountryLine lines[] = {{"BDF=", "BDF", &v.bdf},          {"XFARM=", "XFARM", &v.xfarm},
                                 {"CULVL=", "CULVL", &v.culvl},    {"BRATE=", "BRATE", &v.brate},
                                 {"EVACUATION ", "EVAC", &v.evac}, {"ITRAIN=", "ITRAIN", &v.itrain}};
    for (const CountryLine& l : lines) {
        if (l.value->empty()) continue;
        c.out.put("OTHER", Line(c.counter == 1 ? "OTHER   " : blanks(8))
                               .text(l.key)
                               .value(c.numbers.checked(*l.value, v.source, l.field)));
        c.counter = 2;
    }
}

void writeEconomic(DeckContext& c)
{
    if (!c.state.economicData) return;
    Server e = openTable(c.source, "ECONOMIC");
    if (!seekName(*e, c.state.economicSet, 12, c.data.nsevText))
        refuseDeck(missingEconomicSet(c.state.economicSet, c.data.nsevText));
    bool first = true;
    // ECONF, ONSCST and EMRCST each go in only when their first field is filled, and the first one
    // written carries the ECONOMIC keyword.
    if (filled(*e, "ECONF")) {
        c.out.put("ECONOMIC", Line("ECONOMIC  ECONF  ").value(c.numbers.field(*e, "ECONF")));
        first = false;
    }
    if (filled(*e, "ONSCST1")) {
        Line line(first ? "ECONOMIC  ONSCST  " : blanks(10) + "ONSCST  ");
        c.out.put("ECONOMIC", line.joined(c.numbers.range(*e, "ONSCST", 1, 4, 4)));
        first = false;
    }
    if (!filled(*e, "EMRCST1")) return;
    Line line(first ? "ECONOMIC  EMRCST" : blanks(10) + "EMRCST");
    const int nsev = c.data.nsev;
    // EMRCST goes out in lines of 3, 6, 6 and 5 values, each line only when NSEV reaches it. With
    // NSEV 12, three lines go out, and values 13 to 15 may be blank.
    c.out.put("ECONOMIC", line.text("  ").joined(c.numbers.range(*e, "EMRCST", 1, 3, nsev)));
    if (nsev > 3) c.out.put("ECONOMIC", Line(blanks(17)).joined(c.numbers.range(*e, "EMRCST", 4, 9, nsev)));
    if (nsev > 9) c.out.put("ECONOMIC", Line(blanks(17)).joined(c.numbers.range(*e, "EMRCST", 10, 15, nsev)));
    if (nsev > 15) c.out.put("ECONOMIC", Line(blanks(17)).joined(c.numbers.range(*e, "EMRCST", 16, 20, nsev)));
}

}  // namespace vldx::cases::generator
