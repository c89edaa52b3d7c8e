// The checks of a run, in the order the user meets their messages, and the
// collection of the working lists.

#include "cases/generator/working_data.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "cases/generator/deck_line.h"
#include "cases/generator/deck_numbers.h"
#include "cases/generator/lookup.h"
#include "cases/generator/material_rows.h"
#include "cases/generator/run_stop.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"

namespace vldx::cases::generator {

// Matches only entries stored in the same two-character key form that modeKey gives, which is how
// collectModes stores whole-number link modes.
bool WorkingData::modeUsed(int m) const { return std::find(modes.begin(), modes.end(), modeKey(m)) != modes.end(); }

namespace {

// Writes n in two columns; a value that does not fit comes back with stars, which the callers test
// for.
std::string two(int n) { return numbers::str(n, 2); }

bool contains(const std::vector<std::string>& list, const std::string& v)
{
    return std::find(list.begin(), list.end(), v) != list.end();
}

// A negative share can still make the total 100; the engine would read the
// stars its column then holds, so such a case is stopped before any line.
void checkFrequencyColumns(const CaseState& s)
{
    // Share i names Pasquill category 'A'+i, so i=2 is reported as Cat. C.
    for (size_t i = 0; i < s.pasquillPercent.size(); ++i) {
        const double pct = s.pasquillPercent[i];
        if (frequencyText(pct).find('*') == std::string::npos) continue;
        stopRun("Pasquill Cat. " + std::string(1, static_cast<char>('A' + i)) + ": " + numbers::shortest(pct) +
                "% of Case: " + text::trimRight(s.title) + " does NOT Fit its Column in the Input File!");
    }
}

// A count the deck writes in two columns: a wider one would go in as "**".
int twoColumnCount(const tables::TableServer& t, const char* field)
{
    // The value is formatted exactly as the deck would write it, and any star in the text means it
    // would not fit.
    const int n = number(t, field);
    if (two(n).find('*') != std::string::npos)
        refuseDeck(std::string(field) + " of " + sourceOf(t).where + " is " + std::to_string(n) +
                   " and does NOT Fit its two Columns in the Input File!");
    return n;
}

// A count of values that the data sets hold no more of: the deck would have
// the engine read values it does not carry.
int countUpTo(const tables::TableServer& t, const char* field, int most, const char* what)
{
    // The width is checked before the upper limit, so an NRAD of 16 against at most 15 is refused
    // with the limit message.
    const int n = twoColumnCount(t, field);
    if (n > most)
        refuseDeck(std::string(field) + " of " + sourceOf(t).where + " is " + std::to_string(n) +
                   " and the Input File holds at most " + std::to_string(most) + " " + what + "!");
    return n;
}

void readParameters(const CaseState& s, const DataSource& src, WorkingData& d)
{
    Server p = openTable(src, "DBPARAM");
    if (!seekName(*p, s.parameterSet, 12)) stopRun("Selected Parameter Set Do NOT Exist!");
    // Only the two-column texts are kept for these counts; the deck writes them as they are.
    d.irnkc = two(twoColumnCount(*p, "IRNKC"));
    d.iuopt = two(twoColumnCount(*p, "IUOPT"));
    d.isen = two(twoColumnCount(*p, "ISEN"));
    const int nrad = countUpTo(*p, "NRAD", kMaxRadialAreas, "Radial Areas");
    d.nradText = two(nrad);
    // Only the loop count is clamped, so a stored -1 gives nrad 0 while nradText keeps the value
    // read.
    d.nrad = std::max(nrad, 0);
    d.nareasText = two(twoColumnCount(*p, "NAREAS"));
    d.nsev = countUpTo(*p, "NSEV", kMaxSeverities, "Severity Categories");
    // A count below zero has no data sets: every look-up by it would blame
    // the set not found rather than the count.
    if (d.nsev < 0)
        refuseDeck("NSEV of " + sourceOf(*p).where + " is " + std::to_string(d.nsev) +
                   " and NOT a Number of Severity Categories!");
    // Reads d.iana, so collectWorkingData must set it before this call; analyses 2 and 3 need at
    // least one severity category.
    if (d.iana > 1 && d.nsev == 0) stopRun("No.of Severity Categories is NOT Specified in the Parameter Set!");
    // Every later severity-keyed look-up (economic, dispersal and release sets) appends this text,
    // so readParameters must run before them.
    d.nsevText = two(d.nsev);
}

void checkEconomic(const CaseState& s, const DataSource& src, const WorkingData& d)
{
    Server e = openTable(src, "ECONOMIC");
    // The economic set is looked up by its name together with the severity count, so a set stored
    // for another count is not found.
    if (!seekName(*e, s.economicSet, 12, d.nsevText)) stopRun(missingEconomicSet(s.economicSet, d.nsevText));
}

void fallBackToFrequencies(const std::string& category, WorkingData& d, std::vector<Notice>& notices,
                           std::optional<std::array<double, 6>>& fallbackPercent)
{
    Notice warning = tableNotice(BoxKind::Warning, "Inconsistency in Pasquill Database!",
                                 "DEFAULT Pasquill Data for Cat. " + category + " will be used.");
    warning.fallback = true;
    notices.push_back(warning);
    // Switches to the frequency option (as pasquillButton 1 does) and puts 100% on the chosen
    // category: "C" gives index 2 and percent {0,0,100,0,0,0}, which fallbackPercent also reports
    // to the caller.
    d.ipsqb = 1;
    const size_t cat = static_cast<size_t>(category[0] - 'A');
    for (size_t i = 0; i < d.percent.size(); ++i) d.percent[i] = i == cat ? 100 : 0;
    fallbackPercent = d.percent;
}

void readPasquill(const CaseState& s, const DataSource& src, WorkingData& d, std::vector<Notice>& notices,
                  std::optional<std::array<double, 6>>& fallbackPercent)
{
    // Blanks are trimmed first, so " C " is accepted as C.
    const std::string category = text::trim(s.pasquillCategory);
    if (text::trim(s.pasquillSet).empty() || category.empty())
        stopRun("Pasqill data set and Pasquill category is needed!");
    // Only A to F have a frequency of their own for the fallback to set.
    if (category.size() != 1 || category[0] < 'A' || category[0] > 'F')
        stopRun("Pasquill Category: " + category + " is NOT Valid! Use A, B, C, D, E or F!");
    Server p = openTable(src, "PASQUILL");
    // A found set replaces the NAREAS text taken from the parameter set, because this call runs
    // after readParameters.
    if (seekName(*p, s.pasquillSet, 12, category))
        d.nareasText = two(twoColumnCount(*p, "NAREAS"));
    else
        fallBackToFrequencies(category, d, notices, fallbackPercent);
}

void readCountry(const CaseState& s, const DataSource& src, WorkingData& d)
{
    Server c = openTable(src, "COUNTRY");
    if (!seekName(*c, s.countrySet, 12))
        stopRun("Data Set for " + text::trimRight(s.countrySet) + " DO NOT Exist in COUNTRY!");
    // Each goes into the deck when it is filled, checked as a number there.
    const auto number = [&c](const char* field) { return value(*c, field); };
    CountryValues& v = d.country;
    // The record is kept so that a value the engine cannot read can later be reported against this
    // country set.
    v.source = sourceOf(*c);
    v.popden1 = number("POPDEN1");
    v.popden2 = number("POPDEN2");
    v.popden3 = number("POPDEN3");
    v.rpd = number("RPD");
    v.rr = number("RR");
    v.rs = number("RS");
    v.ru = number("RU");
    v.fnoatt = number("FNOATT");
    v.itrain = number("ITRAIN");
    v.bdf = number("BDF");
    v.xfarm = number("XFARM");
    v.culvl = number("CULVL");
    v.brate = number("BRATE");
    v.evac = number("EVAC");
}

void collectModes(const CaseState& s, const DataSource& src, WorkingData& d)
{
    // In aggregate mode the case's modes are taken as they are, padded to two characters, with no
    // duplicate check; the limit is tested before any is added.
    if (s.aggregateData) {
        if (static_cast<int>(s.modes.size()) > kMaxModes)
            stopRun("10 Different Modes is Maximum for the Case generator!");
        for (const std::string& m : s.modes) d.modes.push_back(text::padRight(m, 2));
        return;
    }
    Server link = openTable(src, "LINK");
    for (const std::string& name : s.links) {
        // Blank entries in the link list are skipped, not reported.
        if (text::trim(name).empty()) continue;
        // A link LINK no longer holds would leave the deck a route line
        // without values and the case a mode short: a route other than the
        // case's, computed without a word. The run stops naming it instead.
        if (!seekName(*link, name, 12)) stopRun(missingLink(name));
        // The link check takes " 2" as mode 2, and another program may store
        // it as "02" or "2."; the tables key it as "2 ".
        const std::string lmode = text::trim(stored(*link, "LMODE"));
        const std::optional<double> n = numbers::exact(lmode);
        // A whole number from 1 to 12 becomes its key, so "02", "2." and " 2" all give modeKey(2);
        // any other text is padded, so "R" becomes "R ".
        const std::string mode =
            n && *n == std::floor(*n) && *n >= 1 && *n <= 12 ? modeKey(static_cast<int>(*n)) : text::padRight(lmode, 2);
        // Blank and repeated modes are skipped before the limit test, so ten distinct modes pass
        // and the eleventh stops the run.
        if (text::trim(mode).empty() || contains(d.modes, mode)) continue;
        if (static_cast<int>(d.modes.size()) == kMaxModes)
            stopRun("10 Different Modes is Maximum for the Different Links");
        d.modes.push_back(mode);
    }
}

void addMaterialRows(const std::vector<MaterialRow>& rows, WorkingData& d)
{
    for (const MaterialRow& r : rows) {
        if (!text::trim(r.ipcgrp).empty() && !contains(d.groups, r.ipcgrp)) {
            // The limit is tested only when a new group is about to be added, so 20 distinct
            // groups pass.
            if (static_cast<int>(d.groups.size()) == kMaxGroups)
                stopRun("20 Different Groups is Maximum for the Case generator!");
            d.groups.push_back(r.ipcgrp);
        }
        // The range check comes before the index below; dispersalUsed has slots 0..11, and slot 0
        // stays unused.
        if (r.idisp < 1 || r.idisp > kMaxDispersal)
            stopRun("Disp. Cat. " + std::to_string(r.idisp) + " of Isotope: " + text::trimRight(r.libsav) +
                    " in Material: " + text::trimRight(r.labmat) + " is NOT Valid! (1 to 11)");
        d.dispersalUsed[static_cast<size_t>(r.idisp)] = true;
        if (!text::trim(r.libsav).empty() && !contains(d.isotopes, r.libsav)) {
            if (static_cast<int>(d.isotopes.size()) == kMaxIsotopes)
                stopRun("65 Different Isotopes is Maximum for the Case generator!");
            d.isotopes.push_back(r.libsav);
        }
    }
    // All rows are appended, even those with a blank group or isotope, after every row has passed
    // its checks.
    d.materialRows.insert(d.materialRows.end(), rows.begin(), rows.end());
}

void packagePass(const CaseState& s, const DataSource& src, WorkingData& d)
{
    Server material = openTable(src, "MATERIAL");
    Server package = openTable(src, "PACKAGE");
    // Modes are the outer loop, so shipments are grouped by mode; with 3 modes and 14 packages the
    // 41st row stops the run.
    for (size_t m = 0; m < d.modes.size(); ++m) {
        // In aggregate mode d.modes holds one entry per case mode, so s.modes[m] is always in
        // range and keeps its unpadded text.
        const std::string& mode = s.aggregateData ? s.modes[m] : d.modes[m];
        for (const std::string& name : s.packages) {
            if (text::trim(name).empty()) continue;
            if (!seekName(*package, name, 12))
                stopRun("Data Set: " + text::trimRight(name) + " DO NOT Exist in PACKAGE!");
            if (static_cast<int>(d.shipments.size()) == kMaxShipmentRows)
                stopRun("40 Shipments (Modes x Packages) is Maximum for the Case generator!");
            // Exclusive use marks the mode with a leading "-".
            ShipmentRow row{(s.exclusiveUse ? "-" : "") + mode,
                            s.shipments,
                            stored(*package, "PKGSHP"),
                            stored(*package, "TIPKG"),
                            stored(*package, "FRGAMA"),
                            stored(*package, "FRNEUT"),
                            stored(*package, "LABMAT"),
                            stored(*package, "PKGSIZ"),
                            sourceOf(*package)};
            d.shipments.push_back(row);
            // Later modes repeat the same packages: their materials are known.
            if (m > 0 || contains(d.materials, row.labmat)) continue;
            d.materials.push_back(row.labmat);
            addMaterialRows(materialRowsOf(*material, row.labmat), d);
        }
    }
}

void checkDispersalSets(const DataSource& src, const WorkingData& d, const char* cls, const char* table)
{
    Server t = openTable(src, cls);
    // Only the categories that some material row uses need a data set, keyed by the two-column
    // category followed by the severity text.
    for (int c = 1; c <= kMaxDispersal; ++c) {
        if (!d.dispersalUsed[static_cast<size_t>(c)]) continue;
        if (!seekKey(*t, two(c) + d.nsevText)) stopRun(missingDispersalSet(c, d.nsevText, table));
    }
}

void checkReleaseSets(const DataSource& src, const WorkingData& d)
{
    Server t = openTable(src, "RFRAC");
    for (const std::string& g : d.groups) {
        // Each release group needs a set keyed by its name and the severity count.
        if (!seekName(*t, g, 10, d.nsevText)) stopRun(missingReleaseSet(g, d.nsevText));
    }
}

}  // namespace

WorkingData collectWorkingData(const CaseState& s, const DataSource& src, std::vector<Notice>& notices,
                               std::optional<std::array<double, 6>>& fallbackPercent)
{
    WorkingData d;
    // Any other button value gives analysis 3 and Pasquill option 2, the struct's defaults.
    d.iana = s.analysisButton == 1 ? 1 : s.analysisButton == 2 ? 2 : 3;
    d.ipsqb = s.pasquillButton == 0 ? 0 : s.pasquillButton == 1 ? 1 : 2;
    d.percent = s.pasquillPercent;
    if (s.pasquillButton == 1) {
        double sum = 0;
        for (double p : s.pasquillPercent) sum += p;
        // The sum is compared exactly, so shares such as 33.3 three times stop the run.
        if (sum != 100) stopRun("Total of different Pasquill Cat. Should Be 100%!");
        checkFrequencyColumns(s);
    }
    // Checked before any table is opened.
    if (static_cast<int>(s.packages.size()) > kMaxPackages)
        stopRun("20 Different Pacakages is Maximum for the Case generator!");
    readParameters(s, src, d);
    if (s.economicData) checkEconomic(s, src, d);
    if (s.pasquillButton == 2) readPasquill(s, src, d, notices, fallbackPercent);
    if (s.countryData) readCountry(s, src, d);
    collectModes(s, src, d);
    // Reached when the aggregate list is empty, or when every link is blank or has a blank mode.
    if (d.modes.empty()) stopRun("No Modes are Specified!");
    packagePass(s, src, d);
    // The dispersal and release checks rely on dispersalUsed and groups, which packagePass fills,
    // so they must come after it.
    if (s.aerosolData) checkDispersalSets(src, d, "RIDUDE", "RIDUDE");
    if (s.respData) checkDispersalSets(src, d, "RESP", "RESP");
    checkReleaseSets(src, d);
    return d;
}

}  // namespace vldx::cases::generator
