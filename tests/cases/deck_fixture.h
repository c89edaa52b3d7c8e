/*
 * Builds a small database of seeded tables for tests of the deck generator, and supplies the
 * helpers that check the decks it writes. SetUp creates every table through makeTable, using the
 * free helpers numbered and series so that each number in the deck shows where it came from. Tests
 * can add records with addRecords, or overwrite single fields with setField, once SetUp has opened
 * the tables. The static builders return records and CaseState values that need no fixture
 * instance, and aggregateCase is derived from linkCase. expectGolden compares the generated lines
 * with a stored golden file, or rewrites that file on request.
 */
#pragma once
// A small database for the generator: a few records per table, made with the
// project's own table code, and a link case that uses every option.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cases/case_state.h"
#include "cases/generator/generate_deck.h"
#include "platform/runtime/text.h"
#include "support/table_servers.h"
#include "tables/table_fixture.h"

namespace vldx::cases::generator {

// Because gtest finds PrintTo by argument lookup in the Notice's namespace, failed assertions
// print Notice values in this form; any kind other than Error prints as "Warning".
inline void PrintTo(const Notice& n, std::ostream* os)
{
    *os << (n.kind == BoxKind::Error ? "Error" : "Warning") << " [" << n.title << "] \"" << n.text << "\""
        << (n.whileWriting ? " while writing" : "") << (n.fallback ? " fallback" : "");
}

}  // namespace vldx::cases::generator

namespace vldx::cases::testing {

using tables::testing::SeedRecord;

// Fields `prefix`1.. filled from `values`.
inline SeedRecord numbered(SeedRecord base, const std::string& prefix, const std::vector<std::string>& values,
                           int first = 1)
{
    // numbered(base, "ONSCST", {"1.0E4", "2.0E4"}) appends ONSCST1=1.0E4 and ONSCST2=2.0E4, and
    // `first` moves the starting number; an empty `values` returns `base` unchanged.
    for (size_t i = 0; i < values.size(); ++i)
        base.emplace_back(prefix + std::to_string(first + static_cast<int>(i)), values[i]);
    return base;
}

// `count` values "<stem>1<tail>" .. "<stem>count<tail>": numbers that tell
// in the deck which field they come from ("2.3E-2": category 2, field 3).
inline std::vector<std::string> series(const std::string& stem, int count, const std::string& tail = {})
{
    std::vector<std::string> v;
    // series("5.", 3, "E3") yields "5.1E3", "5.2E3", "5.3E3"; a count below 1 yields an empty
    // vector.
    for (int i = 1; i <= count; ++i) v.push_back(stem + std::to_string(i) + tail);
    return v;
}

class DeckFixture : public tables::testing::TableFixture {
public:
    using TableFixture::makeTable;
    using TableFixture::removeIndex;

    // Appends records through the table's server, its indexes kept current.
    void addRecords(const std::string& cls, const std::vector<SeedRecord>& records)
    {
        // A failed ASSERT here returns only from this helper, so the calling test keeps running
        // unless it checks HasFatalFailure.
        auto s = vldx::testing::serverOf(cls);
        ASSERT_TRUE(s && s->isOpen()) << cls;
        for (const SeedRecord& r : records) {
            // Each append starts a new record, and its fields are then set by symbol, so a record
            // only needs to name the fields it fills.
            ASSERT_TRUE(s->append().isOk());
            for (const auto& [symbol, v] : r) {
                const tables::FieldDescription* f = s->description().findField(symbol);
                ASSERT_NE(f, nullptr) << symbol;
                // Numeric fields take std::stod of the text, which throws on text that is not a
                // number; every other field type stores the text directly.
                Status st =
                    f->type == xbase::FieldType::Numeric ? s->putNumber(symbol, std::stod(v)) : s->putString(symbol, v);
                ASSERT_TRUE(st.isOk()) << st.toString();
            }
        }
        // All records are committed together, after the last field is written.
        ASSERT_TRUE(s->commit().isOk());
    }

    // Puts `value` into a field of record `recno` as it stands, as another
    // program (or an older one of ours) may have stored it.
    void setField(const std::string& cls, std::uint32_t recno, const std::string& field, const std::string& value)
    {
        auto s = vldx::testing::serverOf(cls);
        ASSERT_TRUE(s && s->isOpen()) << cls;
        ASSERT_TRUE(s->goTo(recno).isOk());
        // putString is used whatever the field's type, so numeric fields receive the raw text
        // without the stod conversion that addRecords applies.
        ASSERT_TRUE(s->putString(field, value).isOk());
        ASSERT_TRUE(s->commit().isOk());
    }

protected:
    void SetUp() override
    {
        // CASETEMP starts with no records.
        makeTable("CASETEMP");
        // DEMO has NSEV 8 and NRAD 2, SEV6, SEV13 and SEV19 cover the other severity counts, and
        // NOSEV has NSEV 0.
        makeTable("DBPARAM", {parameterSet("DEMO", 8, 2), parameterSet("SEV6", 6, 0), parameterSet("SEV13", 13, 0),
                              parameterSet("SEV19", 19, 0), parameterSet("NOSEV", 0, 0), parameterSet("DEMO10", 8, 0)});
        makeTable("COUNTRY", {{{"COUNNAME", "LAND"},
                               {"POPDEN1", "6"},
                               {"POPDEN2", "719"},
                               {"POPDEN3", "3861"},
                               {"RPD", "6"},
                               {"RR", "1"},
                               {"RS", "0.87"},
                               {"RU", "0.018"},
                               {"BDF", "0.05"},
                               {"XFARM", "0.5"},
                               {"EVAC", "1"},
                               {"PKGSIZ1", "9"}}});
        std::vector<SeedRecord> economic;
        // Each record shares ECONNAME ECO and differs by NSEV; for NSEV 6 the fields EMRCST1..6
        // hold 5.1E3..5.6E3, next to four ONSCST values.
        for (int nsev : {6, 8, 13, 19})
            economic.push_back(
                numbered(numbered({{"ECONNAME", "ECO"}, {"NSEV", std::to_string(nsev)}, {"ECONF", "1.2"}}, "ONSCST",
                                  {"1.0E4", "2.0E4", "3.0E4", "4.0E4"}),
                         "EMRCST", series("5.", nsev, "E3")));
        makeTable("ECONOMIC", economic);
        makeTable("NORMAL", {normalRecord("NORM", "1 "), normalRecord("NORM3", "3 ")});
        makeTable("ARATMZ", {{{"ACCNAME", "ACC"},
                              {"NM", "1 "},
                              {"ARATMZ1", "3.0E-07"},
                              {"ARATMZ2", "3.0E-07"},
                              {"ARATMZ3", "3.0E-07"}}});
        std::vector<SeedRecord> sevfrc;
        // This gives 12 records, one for each NSEV and NPOP pair, all in accident set ACC with
        // mode "1 ".
        for (int nsev : {6, 8, 13, 19})
            for (const char* npop : {"1", "2", "3"}) sevfrc.push_back(severityRecord("ACC", "1 ", nsev, npop));
        makeTable("SEVFRC", sevfrc);
        // This makes three areas of PSET category C with NAREAS 3, AREADA 100..300 and DFLEV
        // 1.0E-5..3.0E-5.
        makeTable("PASQUILL", pasquillSet("PSET", "C", 3));
        makeTable("RADIST",
                  {numbered({{"NORAD", "2"}, {"NPOP", "1"}}, "RADIST", {"100", "200", "300", "400", "500", "600"}),
                   numbered({{"NORAD", "2"}, {"NPOP", "2"}}, "RADIST", {"150", "250", "350"}),
                   numbered({{"NORAD", "2"}, {"NPOP", "3"}}, "RADIST", {"200", "300", "400"}),
                   numbered({{"NORAD", "3"}, {"NPOP", "1"}}, "RADIST", {"9", "9", "9"})});
        // L1 fills every link field, while L3 sets only its name, mode "3 " and distance 40.
        makeTable("LINK", {{{"LINKNAME", "L1"},
                            {"LMODE", "1 "},
                            {"LDIST", "100"},
                            {"LSPED", "80"},
                            {"LPOPD", "10"},
                            {"LVDEN", "500"},
                            {"LARAT", "1.0E-6"},
                            {"LZONE", "R"},
                            {"LTYPE", "1"}},
                           {{"LINKNAME", "L3"}, {"LMODE", "3 "}, {"LDIST", "40"}}});
        makeTable("PACKAGE", {{{"PACKAGE", "PACK1"},
                               {"LABMAT", "MIX1"},
                               {"PKGSHP", "1"},
                               {"TIPKG", "0.1"},
                               {"FRGAMA", "1"},
                               {"FRNEUT", "0"},
                               {"PKGSIZ", "1.5"}},
                              {{"PACKAGE", "PACK2"},
                               {"LABMAT", "MIX2"},
                               {"PKGSHP", "2"},
                               {"TIPKG", "0.2"},
                               {"FRGAMA", "0.9"},
                               {"FRNEUT", "0.1"},
                               {"PKGSIZ", "2.5"}}});
        makeTable("MATERIAL", materials());
        // There is one isotope, CS137, with ACCDNT1..11.
        makeTable("DBDEFINE",
                  {numbered({{"ISONAM", "CS137"}}, "ACCDNT",
                            {"1.1E+04", "0.66", "0", "1.2E-08", "1.4E-08", "0.6", "0.01", "0.01", "0", "0", "0"})});
        std::vector<SeedRecord> rfrac, aersol, resp;
        for (int nsev : {6, 8, 13, 19}) {
            std::string n = std::to_string(nsev);
            for (const char* g : {"GRPA", "GRPB", "GRPC"}) {
                // The letter after "GRP" becomes a digit: GRPA gives '1', GRPB '2' and GRPC '3'.
                // So GRPB at NSEV 6 holds RFRAC1..6 = 2.1E-1..2.6E-1.
                const std::string group(1, static_cast<char>('1' + g[3] - 'A'));
                rfrac.push_back(numbered({{"IPCGRP", g}, {"NSEV", n}}, "RFRAC", series(group + ".", nsev, "E-1")));
            }
            // For IDISP 11 at NSEV 6, AERSOL1 is "11.1E-2" and RESP1 is "11.1E-3"; the aerosol
            // records go into the table named RIDUDE.
            for (const char* d : {"2", "5", "11"}) {
                aersol.push_back(
                    numbered({{"IDISP", d}, {"NSEV", n}}, "AERSOL", series(std::string(d) + ".", nsev, "E-2")));
                resp.push_back(
                    numbered({{"IDISP", d}, {"NSEV", n}}, "RESP", series(std::string(d) + ".", nsev, "E-3")));
            }
        }
        makeTable("RFRAC", rfrac);
        makeTable("RIDUDE", aersol);
        makeTable("RESP", resp);
    }

public:
    static SeedRecord parameterSet(const std::string& name, int nsev, int nrad)
    {
        // IRNKC, IUOPT and ISEN are always 1 and NAREAS is always 0; only the name, NRAD and NSEV
        // vary.
        return {{"PARANAME", name},
                {"IRNKC", "1"},
                {"IUOPT", "1"},
                {"ISEN", "1"},
                {"NRAD", std::to_string(nrad)},
                {"NSEV", std::to_string(nsev)},
                {"NAREAS", "0"}};
    }

    static SeedRecord normalRecord(const std::string& set, const std::string& mode)
    {
        static const char* const f[] = {"FTZNR",  "FTZNS",  "FTZNU",   "VELR",  "VELS",  "VELU",   "CREWNO",
                                        "ADSTCW", "HANDNO", "STOPTIM", "MINST", "TIMZR", "FMINCL", "PDST",
                                        "RST",    "DTSTOR", "PDSTOR",  "RSTOR", "PPV",   "FRSHR",  "FCTST",
                                        "FTLFWY", "TCNTPR", "TCNTPS",  "TCNTPU"};
        static const char* const v[] = {"0.90",  "0.05",  "0.05", "88.49", "40.25", "24.14", "2",   "10",  "1",
                                        "0.011", "0.011", "0",    "0",     "50",    "20",    "4",   "100", "20",
                                        "2",     "0.08",  "1",    "0.85",  "470",   "780",   "2800"};
        SeedRecord r{{"NORMNAME", set}, {"NM", mode}};
        // The bound 25 equals the length of both f and v, which pair by index; changing one array
        // without the other and the bound breaks the pairing.
        for (int i = 0; i < 25; ++i) r.emplace_back(f[i], v[i]);
        return r;
    }

    static SeedRecord severityRecord(const std::string& set, const std::string& mode, int nsev, const std::string& npop)
    {
        // The first six fractions are fixed, written in exponent form for NPOP "1" and as decimals
        // otherwise.
        std::vector<std::string> values =
            npop == "1"
                ? std::vector<std::string>{"5.50E-01", "3.60E-01", "7.00E-02", "1.60E-02", "2.80E-03", "1.10E-03"}
                : std::vector<std::string>{"0.55", "0.36", "0.07", "0.016", "0.0028", "0.0011"};
        // Fields 7..nsev encode NPOP and the field number: with NPOP "2", SEVFRC7 is "2.07" and
        // SEVFRC13 is "2.13". An nsev below 7 still leaves six fields.
        for (int i = 7; i <= nsev; ++i) values.push_back(npop + "." + (i < 10 ? "0" : "") + std::to_string(i));
        return numbered({{"ACCNAME", set}, {"NM", mode}, {"NSEV", std::to_string(nsev)}, {"NPOP", npop}}, "SEVFRC",
                        values);
    }

    // `count` area records of one set and category, NAREAS = `nareas`.
    static std::vector<SeedRecord> pasquillSet(const std::string& set, const std::string& cat, int count,
                                               int nareas = -1)
    {
        std::vector<SeedRecord> r;
        for (int i = 1; i <= count; ++i)
            r.push_back({{"PASQNAME", set},
                         {"PASQKAT", cat},
                         {"NAREAS", std::to_string(nareas < 0 ? count : nareas)},
                         {"AREADA", areaValue(i)},
                         {"DFLEV", levelValue(i)}});
        return r;
    }

    // The values of area record `i` of a Pasquill set.
    static std::string areaValue(int i) { return std::to_string(100 * i); }
    // areaValue(2) is "200" and levelValue(2) is "2.0E-5".
    static std::string levelValue(int i) { return std::to_string(i) + ".0E-5"; }

    // A package of `labmat` with every number the deck takes from it.
    static SeedRecord packageRecord(const std::string& name, const std::string& labmat)
    {
        // These values equal PACK1's in SetUp.
        return {{"PACKAGE", name}, {"LABMAT", labmat}, {"PKGSHP", "1"},  {"TIPKG", "0.1"},
                {"FRGAMA", "1"},   {"FRNEUT", "0"},    {"PKGSIZ", "1.5"}};
    }

    static SeedRecord materialRow(const std::string& labmat, const std::string& iso, const std::string& group,
                                  const std::string& idisp)
    {
        return {{"LABMAT", labmat}, {"LIBSAV", iso}, {"IPCGRP", group}, {"CIPKG", "1.0E12"}, {"IDISP", idisp}};
    }

    static std::vector<SeedRecord> materials()
    {
        // MIX1 has two isotope rows, CS137 with eight RPCVAL and SR90 with none, and MIX2 has one
        // CO60 row with eight INGVAL. The empty INGVAL list adds no fields.
        return {
            numbered(numbered(materialRow("MIX1", "CS137", "GRPA", "2"), "RPCVAL",
                              {"1.2E-08", "1.1E-08", "1.1E-08", "1.2E-08", "1.1E-08", "1.2E-08", "1.1E-08", "1.1E-08"}),
                     "INGVAL", {}),
            numbered(materialRow("MIX2", "CO60", "GRPC", "11"), "INGVAL",
                     {"2.0E-09", "1.9E-09", "2.0E-09", "2.1E-09", "2.0E-09", "2.0E-09", "2.0E-09", "2.0E-09"}),
            materialRow("MIX1", "SR90", "GRPB", "5")};
    }

    // A link case from the edit window that uses every option.
    static CaseState linkCase()
    {
        CaseState s;
        // Set names carry trailing blanks, while the names SetUp gives the tables do not.
        s.window = CaseWindow::Edit;
        s.title = "DEMO CASE";
        s.form = "NONUNIT   ";
        s.parameterSet = "DEMO        ";
        s.shipments = "12";
        s.normalSet = "NORM        ";
        s.accidentSet = "ACC         ";
        s.countrySet = "LAND        ";
        s.economicSet = "ECO         ";
        s.pasquillSet = "PSET        ";
        s.pasquillCategory = "C";
        s.analysisButton = 3;
        s.pasquillButton = 2;
        s.exclusiveUse = true;
        s.normalData = s.accidentData = s.respData = s.aerosolData = true;
        s.countryData = s.economicData = true;
        // The six shares add up to 100.
        s.pasquillPercent = {10, 20, 40, 20, 10, 0};
        s.packages = {"PACK1       ", "PACK2       "};
        s.links = {"L1          "};
        return s;
    }

    // An aggregate case with the modes 1 and 3.
    static CaseState aggregateCase(CaseWindow window)
    {
        // The case starts from linkCase and replaces the link with modes "1 " and "3 ", paired by
        // position with distances 250 and 40. It keeps one package and uses normal set NORM3,
        // whose record has mode "3 ".
        CaseState s = linkCase();
        s.window = window;
        s.aggregateData = true;
        s.links.clear();
        s.modes = {"1 ", "3 "};
        s.distances = {"250       ", "40        "};
        s.packages = {"PACK1       "};
        s.pasquillButton = 1;
        s.exclusiveUse = false;
        s.normalSet = "NORM3       ";
        return s;
    }
};

// The deck without trailing blanks, one line per text line: the blanks up to
// column 88 are the file's, not the deck's.
inline std::string deckText(const std::vector<std::string>& lines)
{
    std::string out;
    // Each line ends with "\n", so the result ends with a newline unless `lines` is empty, which
    // gives an empty string.
    for (const std::string& l : lines) out += text::trimRight(l) + "\n";
    return out;
}

// Compares with tests/cases/golden/<name>.deck; VLDX_UPDATE_GOLDEN=1 rewrites it.
inline void expectGolden(const std::string& name, const std::vector<std::string>& lines)
{
    const std::string path = std::string(VLDX_SOURCE_DIR) + "/tests/cases/golden/" + name + ".deck";
    const std::string actual = deckText(lines);
    // Only the variable's presence is tested, so any value, "0" included, rewrites the file and
    // skips the comparison.
    if (std::getenv("VLDX_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    // Binary mode keeps newlines untranslated, so the comparison is byte for byte.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden deck " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << name;
    // Each line is checked after trimming against 88 columns, and EXPECT reports every long line
    // instead of stopping at the first.
    for (const std::string& l : lines) EXPECT_LE(text::trimRight(l).size(), 88u) << l;
}

}  // namespace vldx::cases::testing
