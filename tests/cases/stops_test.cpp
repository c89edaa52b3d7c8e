// Every stop of the generator, in one table: what the case or the tables
// hold, and the one message box the run ends with.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "cases/generator/data_source.h"
#include "cases/generator/generate_deck.h"
#include "deck_fixture.h"

namespace vldx::cases::generator {
namespace {

using testing::DeckFixture;
using testing::SeedRecord;

struct StopCase {
    const char* name;
    std::function<void(CaseState&)> change;
    std::function<void(DeckFixture&)> tables;
    std::string text;
    bool whileWriting = false;
    std::string title = "";
};

void none(DeckFixture&) {}

std::vector<SeedRecord> links(int modes)
{
    std::vector<SeedRecord> r;
    for (int m = 1; m <= modes; ++m)
        r.push_back(
            {{"LINKNAME", "M" + std::to_string(m)}, {"LMODE", m < 10 ? std::to_string(m) + " " : std::to_string(m)}});
    return r;
}

std::vector<std::string> linkNames(int count)
{
    std::vector<std::string> names;
    for (int m = 1; m <= count; ++m) names.push_back("M" + std::to_string(m));
    return names;
}

// A package PACKX of material MIXX whose rows are `rows`.
void packageWith(DeckFixture& f, const std::vector<SeedRecord>& rows)
{
    f.addRecords("PACKAGE", {DeckFixture::packageRecord("PACKX", "MIXX")});
    f.addRecords("MATERIAL", rows);
}

SeedRecord row(const std::string& iso, const std::string& group, const std::string& idisp)
{
    return DeckFixture::materialRow("MIXX", iso, group, idisp);
}

std::vector<SeedRecord> rows(int isotopes, int groups)
{
    std::vector<SeedRecord> r;
    for (int i = 1; i <= std::max(isotopes, groups); ++i)
        r.push_back(row("I" + std::to_string(std::min(i, isotopes)), "G" + std::to_string(std::min(i, groups)), "2"));
    return r;
}

const StopCase kStops[] = {
    {"PercentagesOff",
     [](CaseState& s) {
         s.pasquillButton = 1;
         s.pasquillPercent[5] = 1;
     },
     none, "Total of different Pasquill Cat. Should Be 100%!"},
    // A share that makes the total 100 yet has no room in its deck column.
    {"NegativeFrequency",
     [](CaseState& s) {
         s.pasquillButton = 1;
         s.pasquillPercent = {15, -5, 20, 30, 20, 20};
     },
     none, "Pasquill Cat. B: -5% of Case: DEMO CASE does NOT Fit its Column in the Input File!"},
    {"FrequencyOfAThousand",
     [](CaseState& s) {
         s.pasquillButton = 1;
         s.pasquillPercent = {0, 0, 0, 1000, -450, -450};
     },
     none, "Pasquill Cat. D: 1000% of Case: DEMO CASE does NOT Fit its Column in the Input File!"},
    {"TwentyOnePackagesOneEmpty",
     [](CaseState& s) {
         s.packages.resize(20, "PACK1");
         s.packages.push_back("");
     },
     none, "20 Different Pacakages is Maximum for the Case generator!"},
    {"UnknownParameterSet", [](CaseState& s) { s.parameterSet = "NOPE"; }, none,
     "Selected Parameter Set Do NOT Exist!"},
    {"PartialParameterName", [](CaseState& s) { s.parameterSet = "DEM"; }, none,
     "Selected Parameter Set Do NOT Exist!"},
    {"EmptyParameterSet", [](CaseState& s) { s.parameterSet = ""; }, none, "Selected Parameter Set Do NOT Exist!"},
    {"NoSeverityCategories", [](CaseState& s) { s.parameterSet = "NOSEV"; }, none,
     "No.of Severity Categories is NOT Specified in the Parameter Set!"},
    // Incident-free passes the severity check and meets the release check.
    {"IncidentFreeNoSeverity",
     [](CaseState& s) {
         s.parameterSet = "NOSEV";
         s.analysisButton = 1;
         s.economicData = s.aerosolData = s.respData = false;
     },
     none, "Data Set for Group: GRPA and  0 Severity Cat. DO NOT Exist in RFRAC!"},
    {"EconomicSetMissing", [](CaseState& s) { s.economicSet = "NOECO "; }, none,
     "Data Set FOR NOECO and  8 Severity Categories DO NOT Exist in ECONOMIC!"},
    {"PasquillCategoryEmpty", [](CaseState& s) { s.pasquillCategory = " "; }, none,
     "Pasqill data set and Pasquill category is needed!"},
    {"PasquillSetEmpty", [](CaseState& s) { s.pasquillSet = ""; }, none,
     "Pasqill data set and Pasquill category is needed!"},
    {"PasquillCategoryOutsideAtoF", [](CaseState& s) { s.pasquillCategory = "G"; }, none,
     "Pasquill Category: G is NOT Valid! Use A, B, C, D, E or F!"},
    {"PasquillCategoryLowerCase", [](CaseState& s) { s.pasquillCategory = "c"; }, none,
     "Pasquill Category: c is NOT Valid! Use A, B, C, D, E or F!"},
    {"CountryMissing", [](CaseState& s) { s.countrySet = "NOLAND"; }, none,
     "Data Set for NOLAND DO NOT Exist in COUNTRY!"},
    {"ElevenLinkModes", [](CaseState& s) { s.links = linkNames(11); },
     [](DeckFixture& f) { f.addRecords("LINK", links(11)); }, "10 Different Modes is Maximum for the Different Links"},
    {"UnknownLink", [](CaseState& s) { s.links = {"NOLINK"}; }, none, "Data Set: NOLINK DO NOT Exist in LINK!"},
    {"ElevenAggregateModes",
     [](CaseState& s) {
         s.aggregateData = true;
         s.modes = {"1 ", "2 ", "3 ", "4 ", "5 ", "6 ", "7 ", "8 ", "9 ", "10", "11"};
     },
     none, "10 Different Modes is Maximum for the Case generator!"},
    {"NoModes",
     [](CaseState& s) {
         s.links = {"", ""};
     },
     none, "No Modes are Specified!"},
    {"PackageMissing",
     [](CaseState& s) {
         s.packages = {"PACK1", "NOPACK"};
     },
     none, "Data Set: NOPACK DO NOT Exist in PACKAGE!"},
    {"TwentyOneGroups", [](CaseState& s) { s.packages = {"PACKX"}; },
     [](DeckFixture& f) { packageWith(f, rows(1, 21)); }, "20 Different Groups is Maximum for the Case generator!"},
    {"SixtySixIsotopes", [](CaseState& s) { s.packages = {"PACKX"}; },
     [](DeckFixture& f) { packageWith(f, rows(66, 1)); }, "65 Different Isotopes is Maximum for the Case generator!"},
    {"DispersalCategoryTwelve", [](CaseState& s) { s.packages = {"PACKX"}; },
     [](DeckFixture& f) { packageWith(f, {row("CS137", "GRPA", "12")}); },
     "Disp. Cat. 12 of Isotope: CS137 in Material: MIXX is NOT Valid! (1 to 11)"},
    {"FortyOneShipmentRows",
     [](CaseState& s) {
         s.links = linkNames(3);
         s.packages = linkNames(14);
     },
     [](DeckFixture& f) {
         f.addRecords("LINK", links(3));
         std::vector<SeedRecord> p;
         for (const std::string& n : linkNames(14)) p.push_back(DeckFixture::packageRecord(n, "MIX1"));
         f.addRecords("PACKAGE", p);
     },
     "40 Shipments (Modes x Packages) is Maximum for the Case generator!"},
    {"AerosolMissing", [](CaseState& s) { s.packages = {"PACKX"}; },
     [](DeckFixture& f) { packageWith(f, {row("CS137", "GRPA", "7")}); },
     "Data Set for Disp. Cat.: 7 and  8 Severity Cat. DO NOT Exist in RIDUDE!"},
    {"RespirableMissing",
     [](CaseState& s) {
         s.packages = {"PACKX"};
         s.aerosolData = false;
     },
     [](DeckFixture& f) { packageWith(f, {row("CS137", "GRPA", "7")}); },
     "Data Set for Disp. Cat.: 7 and  8 Severity Cat. DO NOT Exist in RESP!"},
    {"ReleaseMissing", [](CaseState& s) { s.packages = {"PACKX"}; },
     [](DeckFixture& f) { packageWith(f, {row("CS137", "GRPX", "2")}); },
     "Data Set for Group: GRPX and  8 Severity Cat. DO NOT Exist in RFRAC!"},
    // A count the deck writes in two columns, stored as something else than
    // a whole number: the stars of an overflow or a letter for a digit.
    {"StarsForTheRadialCount", [](CaseState&) {}, [](DeckFixture& f) { f.setField("DBPARAM", 1, "NRAD", "**"); },
     "NRAD of DBPARAM: PARANAME=DEMO (Record 1) is NOT a Whole Number: \"**\"!"},
    {"LetterForAFlag", [](CaseState&) {}, [](DeckFixture& f) { f.setField("DBPARAM", 1, "IRNKC", "l"); },
     "IRNKC of DBPARAM: PARANAME=DEMO (Record 1) is NOT a Whole Number: \"l\"!"},
    {"StarsForTheSeverityCount", [](CaseState& s) { s.analysisButton = 1; },
     [](DeckFixture& f) { f.setField("DBPARAM", 1, "NSEV", "**"); },
     "NSEV of DBPARAM: PARANAME=DEMO (Record 1) is NOT a Whole Number: \"**\"!"},
    {"StarsForThePasquillAreaCount", [](CaseState&) {},
     [](DeckFixture& f) { f.setField("PASQUILL", 1, "NAREAS", "**"); },
     "NAREAS of PASQUILL: PASQNAME=PSET, PASQKAT=C (Record 1) is NOT a Whole Number: \"**\"!"},
    {"StarsForADispersalCategory", [](CaseState&) {}, [](DeckFixture& f) { f.setField("MATERIAL", 1, "IDISP", "**"); },
     "IDISP of MATERIAL: LABMAT=MIX1, IPCGRP=GRPA (Record 1) is NOT a Whole Number: \"**\"!"},
    // A count past the values its data sets hold would have the engine read
    // values the deck does not carry.
    {"TwentyOneSeverityCategories",
     [](CaseState& s) { s.accidentData = s.economicData = s.aerosolData = s.respData = false; },
     [](DeckFixture& f) {
         f.setField("DBPARAM", 1, "NSEV", "21");
         std::vector<SeedRecord> rfrac;
         for (const char* g : {"GRPA", "GRPB", "GRPC"})
             rfrac.push_back(testing::numbered({{"IPCGRP", g}, {"NSEV", "21"}}, "RFRAC", testing::series("0.", 20)));
         f.addRecords("RFRAC", rfrac);
     },
     "NSEV of DBPARAM: PARANAME=DEMO (Record 1) is 21 and the Input File holds at most 20 Severity Categories!"},
    // Another program's negative count: each look-up by it would blame a
    // data set missing from ECONOMIC or RFRAC rather than the count.
    {"NegativeSeverityCount", [](CaseState&) {}, [](DeckFixture& f) { f.setField("DBPARAM", 1, "NSEV", "-1"); },
     "NSEV of DBPARAM: PARANAME=DEMO (Record 1) is -1 and NOT a Number of Severity Categories!"},
    {"NegativeSeverityCountIncidentFree",
     [](CaseState& s) {
         s.analysisButton = 1;
         s.economicData = s.aerosolData = s.respData = false;
     },
     [](DeckFixture& f) { f.setField("DBPARAM", 1, "NSEV", "-9"); },
     "NSEV of DBPARAM: PARANAME=DEMO (Record 1) is -9 and NOT a Number of Severity Categories!"},
    {"SixteenRadialAreas", [](CaseState&) {},
     [](DeckFixture& f) {
         f.setField("DBPARAM", 1, "NRAD", "16");
         std::vector<SeedRecord> radii;
         for (const char* p : {"1", "2", "3"})
             radii.push_back(
                 testing::numbered({{"NORAD", "16"}, {"NPOP", p}}, "RADIST", testing::series("1", 15, "0")));
         f.addRecords("RADIST", radii);
     },
     "NRAD of DBPARAM: PARANAME=DEMO (Record 1) is 16 and the Input File holds at most 15 Radial Areas!"},
    {"ParameterIndexMissing", [](CaseState&) {}, [](DeckFixture& f) { f.removeIndex("Param.ntx"); },
     "The Index File: Param.ntx of DBPARAM DO NOT Exist! Please Reindex the Database!", false, "Database Error!"},
    // Stops while the deck is written.
    {"SeverityIndexMissing", [](CaseState&) {}, [](DeckFixture& f) { f.removeIndex("Sevfrc2.ntx"); },
     "The Index File: Sevfrc2.ntx of SEVFRC DO NOT Exist! Please Reindex the Database!", true, "Database Error!"},
    {"NoPasquillButtonPressed",
     [](CaseState& s) {
         s.pasquillButton.reset();
         s.pasquillSet = "";
     },
     none, "Please Check for inconsistencies in PASQUILL Database!", true},
    {"PasquillRecordsOtherThanNareas", [](CaseState& s) { s.pasquillSet = "PFOUR"; },
     [](DeckFixture& f) { f.addRecords("PASQUILL", DeckFixture::pasquillSet("PFOUR", "C", 3, 4)); },
     "Please Check for inconsistencies in PASQUILL Database!", true},
    {"RadialSetMissing", [](CaseState& s) { s.parameterSet = "NRAD5"; },
     [](DeckFixture& f) {
         SeedRecord p = DeckFixture::parameterSet("NRAD5", 8, 5);
         f.addRecords("DBPARAM", {p});
     },
     "Check that Data for the choosen NRAD Exists in RADIST!", true},
    {"SeverityZoneMissing", [](CaseState& s) { s.accidentSet = "ACC2"; },
     [](DeckFixture& f) {
         f.addRecords("SEVFRC", {DeckFixture::severityRecord("ACC2", "1 ", 8, "1"),
                                 DeckFixture::severityRecord("ACC2", "1 ", 8, "3")});
     },
     "Data Set: ACC2 for Mode: 1 needs NPOP 1, 2 and 3 in SEVFRC!", true},
    {"LongIsotopeNames", [](CaseState& s) { s.packages = {"PACKX"}; },
     [](DeckFixture& f) {
         std::vector<SeedRecord> r;
         for (int i = 1; i <= 8; ++i) r.push_back(row("ISOTOPE00" + std::to_string(i), "GRPA", "2"));
         packageWith(f, r);
     },
     "Line in Section: SHIPMENT LABISO is longer than 88 Characters at Value: ISOTOPE007!", true},
};

// A value the deck puts where the engine reads a number, and that is not
// one, refuses the whole deck as the checks do, once every check has passed.
const StopCase kNumberStops[] = {
    {"CommaDecimalInALink", [](CaseState&) {}, [](DeckFixture& f) { f.setField("LINK", 1, "LDIST", "1,5"); },
     "LDIST of LINK: LINKNAME=L1 (Record 1) is NOT a Plain Number: \"1,5\"!"},
    {"TabInALink", [](CaseState&) {}, [](DeckFixture& f) { f.setField("LINK", 1, "LSPED", "\t70"); },
     "LSPED of LINK: LINKNAME=L1 (Record 1) is NOT a Plain Number: \"<TAB>70\"!"},
    {"ControlCharacterInACountryValue", [](CaseState&) {},
     [](DeckFixture& f) { f.setField("COUNTRY", 1, "RPD", "6\x01"); },
     "RPD of COUNTRY: COUNNAME=LAND (Record 1) is NOT a Plain Number: \"6<CHR(1)>\"!"},
    {"LettersInASeverityFraction", [](CaseState&) {},
     [](DeckFixture& f) { f.setField("SEVFRC", 4, "SEVFRC3", "7.0E-O2"); },
     "SEVFRC3 of SEVFRC: ACCNAME=ACC, NM=1, NPOP=1, NSEV=8 (Record 4) is NOT a Plain Number: \"7.0E-O2\"!"},
    {"EmptyWhereTheEngineReadsANumber", [](CaseState&) {},
     [](DeckFixture& f) { f.setField("ARATMZ", 1, "ARATMZ2", ""); },
     "ARATMZ2 of ARATMZ: ACCNAME=ACC, NM=1 (Record 1) is Empty! The Input File needs a Number there."},
    {"EmptyRadiusWithinNrad", [](CaseState&) {}, [](DeckFixture& f) { f.setField("RADIST", 2, "RADIST2", ""); },
     "RADIST2 of RADIST: NORAD=2, NPOP=2 (Record 2) is Empty! The Input File needs a Number there."},
    // A radius within NRAD goes into the deck whichever line carries it: a
    // triple line left out for its blank first radius would leave the engine
    // short of it.
    {"EmptyRadiusOpeningATripleWithinNrad", [](CaseState& s) { s.parameterSet = "NRAD5"; },
     [](DeckFixture& f) {
         f.addRecords("DBPARAM", {DeckFixture::parameterSet("NRAD5", 8, 5)});
         f.addRecords("RADIST",
                      {testing::numbered({{"NORAD", "5"}, {"NPOP", "1"}}, "RADIST", {"100", "200", "300", "", "500"})});
     },
     "RADIST4 of RADIST: NORAD=5, NPOP=1 (Record 5) is Empty! The Input File needs a Number there."},
    // The names a material line carries: without one, the line's next value
    // would be read in its place.
    {"BlankGroupOfAMaterial", [](CaseState&) {}, [](DeckFixture& f) { f.setField("MATERIAL", 3, "IPCGRP", ""); },
     "IPCGRP of MATERIAL: LABMAT=MIX1, IPCGRP= (Record 3) is Empty! The Input File needs a Name there."},
    {"BlankIsotopeOfAMaterial", [](CaseState&) {}, [](DeckFixture& f) { f.setField("MATERIAL", 1, "LIBSAV", ""); },
     "LIBSAV of MATERIAL: LABMAT=MIX1, IPCGRP=GRPA (Record 1) is Empty! The Input File needs a Name there."},
    // A link line without its zone has the road type read as the zone.
    {"BlankZoneOfALink", [](CaseState&) {}, [](DeckFixture& f) { f.setField("LINK", 1, "LZONE", ""); },
     "LZONE of LINK: LINKNAME=L1 (Record 1) is Empty! The Input File needs a Name there."},
    // A package without its material: the shipment line ends a value short
    // and the size line has its size read as the material.
    {"BlankMaterialOfAPackage", [](CaseState&) {}, [](DeckFixture& f) { f.setField("PACKAGE", 2, "LABMAT", ""); },
     "LABMAT of PACKAGE: PACKAGE=PACK2 (Record 2) is Empty! The Input File needs a Name there."},
    {"LetterInTheNumberOfShipments", [](CaseState& s) { s.shipments = "12O"; }, none,
     "Number of Shipments of Case: DEMO CASE is NOT a Plain Number: \"12O\"!"},
    // A mode stored blank by another program: the shipment lines would have
    // their number of shipments read as the mode.
    {"BlankModeOfAnAggregateCase",
     [](CaseState& s) {
         s = DeckFixture::aggregateCase(CaseWindow::New);
         s.normalData = false;
         s.modes[1] = "  ";
     },
     none, "Mode 2 of Case: DEMO CASE is Empty! The Input File needs a Number there."},
    {"LetterInADistance",
     [](CaseState& s) {
         s = DeckFixture::aggregateCase(CaseWindow::New);
         s.normalData = false;  // no warning for the mode its set lacks
         s.distances[1] = "4O";
     },
     none, "Distance for Mode 3 of Case: DEMO CASE is NOT a Plain Number: \"4O\"!"},
};

class StopTest : public DeckFixture, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, EndsWithItsMessage)
{
    const StopCase& c = GetParam();
    c.tables(*this);
    CaseState s = linkCase();
    c.change(s);
    DeckResult r = generateDeck(s);
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(*r.stop(), (Notice{{c.title, c.text, BoxKind::Error}, c.whileWriting}));
    EXPECT_EQ(r.notices.size(), 1u);
    if (!c.whileWriting) {
        EXPECT_TRUE(r.lines.empty());
    }
}

// A value the engine cannot read, wherever the deck takes it: the tables of
// a database in which each such value stands alone.
struct BadValue {
    const char* table;
    std::uint32_t recno;
    const char* field;
    const char* bad;
    const char* good;
};

const BadValue kBadValues[] = {
    {"COUNTRY", 1, "POPDEN2", "7l9", "719"},
    {"COUNTRY", 1, "RPD", "6\x01", "6"},
    {"NORMAL", 1, "VELR", "88,49", "88.49"},
    {"ARATMZ", 1, "ARATMZ2", "", "3.0E-07"},
    {"SEVFRC", 4, "SEVFRC3", "7.0E-O2", "7.00E-02"},
    {"MATERIAL", 1, "RPCVAL3", "1.1E-O8", "1.1E-08"},
    {"DBDEFINE", 1, "ACCDNT1", "1.1E+O4", "1.1E+04"},
    {"RFRAC", 4, "RFRAC2", "1.2E-l", "1.2E-1"},
    {"RIDUDE", 4, "AERSOL1", "2,1E-2", "2.1E-2"},
    {"RESP", 4, "RESP3", "", "2.3E-3"},
    {"PASQUILL", 2, "DFLEV", "2.0E-S", "2.0E-5"},
    {"RADIST", 2, "RADIST2", "", "250"},
    {"COUNTRY", 1, "BDF", "0,05", "0.05"},
    {"ECONOMIC", 2, "ECONF", "1,2", "1.2"},
    {"PACKAGE", 1, "PKGSHP", "l", "1"},
    {"MATERIAL", 1, "CIPKG", "1.0El2", "1.0E12"},
    {"PACKAGE", 2, "PKGSIZ", "", "2.5"},
    {"LINK", 1, "LDIST", "1,5", "100"},
};

INSTANTIATE_TEST_SUITE_P(Generator, StopTest, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Numbers, StopTest, ::testing::ValuesIn(kNumberStops),
                         [](const auto& info) { return std::string(info.param.name); });

// A line break in a text the deck carries as it is ends the deck's line
// there, and the engine reads every later line out of place: the deck is
// refused whole, naming the case or record and the field, wherever the break
// stands in the text.
struct LineBreak {
    const char* name;
    const char* text;
    const char* shown;
};

const LineBreak kLineBreaks[] = {
    {"CrFirst", "\rDEMO CASE", "<CHR(13)>DEMO CASE"},
    {"CrInside", "DEMO\rCASE", "DEMO<CHR(13)>CASE"},
    {"CrLast", "DEMO CASE\r", "DEMO CASE<CHR(13)>"},
    {"LfFirst", "\nDEMO CASE", "<CHR(10)>DEMO CASE"},
    {"LfInside", "DEMO\nCASE", "DEMO<CHR(10)>CASE"},
    {"LfLast", "DEMO CASE\n", "DEMO CASE<CHR(10)>"},
    {"CrLfFirst", "\r\nDEMO CASE", "<CHR(13)><CHR(10)>DEMO CASE"},
    {"CrLfInside", "DEMO\r\nCASE", "DEMO<CHR(13)><CHR(10)>CASE"},
    {"CrLfLast", "DEMO CASE\r\n", "DEMO CASE<CHR(13)><CHR(10)>"},
};

std::vector<StopCase> lineBreakStops()
{
    std::vector<StopCase> stops;
    for (const LineBreak& b : kLineBreaks)
        stops.push_back(
            {b.name, [title = std::string(b.text)](CaseState& s) { s.title = title + "          "; }, none,
             "TITLE of Case: " + std::string(b.shown) + " holds a Line Break! The Input File needs it on one Line."});
    const StopCase inTables[] = {
        {"FormWithALineBreak", [](CaseState& s) { s.form = "NONUNIT\r\n "; }, none,
         "FORM of Case: DEMO CASE holds a Line Break! The Input File needs it on one Line."},
        {"IsotopeWithALineBreak", [](CaseState&) {},
         [](DeckFixture& f) { f.setField("MATERIAL", 1, "LIBSAV", "CS\n137"); },
         "LIBSAV of MATERIAL: LABMAT=MIX1, IPCGRP=GRPA (Record 1) holds a Line Break! The Input File needs it on one "
         "Line."},
        {"MaterialWithALineBreak", [](CaseState&) {},
         [](DeckFixture& f) { f.setField("PACKAGE", 2, "LABMAT", "MIX1\r"); },
         "LABMAT of PACKAGE: PACKAGE=PACK2 (Record 2) holds a Line Break! The Input File needs it on one Line."},
        // Its release fractions stored under that very name.
        {"GroupWithALineBreak", [](CaseState&) {},
         [](DeckFixture& f) {
             f.setField("MATERIAL", 1, "IPCGRP", "GR\nPA");
             f.addRecords("RFRAC", {testing::numbered({{"IPCGRP", "GR\nPA"}, {"NSEV", "8"}}, "RFRAC",
                                                      testing::series("1.", 8, "E-1"))});
         },
         "IPCGRP of MATERIAL: LABMAT=MIX1, IPCGRP=GR<CHR(10)>PA (Record 1) holds a Line Break! The Input File needs it "
         "on one Line."},
        {"ZoneWithALineBreak", [](CaseState&) {}, [](DeckFixture& f) { f.setField("LINK", 1, "LZONE", "\r\nR"); },
         "LZONE of LINK: LINKNAME=L1 (Record 1) holds a Line Break! The Input File needs it on one Line."},
    };
    stops.insert(stops.end(), std::begin(inTables), std::end(inTables));
    return stops;
}

INSTANTIATE_TEST_SUITE_P(LineBreaks, StopTest, ::testing::ValuesIn(lineBreakStops()),
                         [](const auto& info) { return std::string(info.param.name); });

// The stops of the checks before writing.
std::vector<StopCase> checkStops()
{
    std::vector<StopCase> stops;
    for (const StopCase& c : kStops)
        if (!c.whileWriting) stops.push_back(c);
    return stops;
}

class TwoFaultTest : public StopTest {};

// A case with two faults: whatever value the engine cannot read the tables
// hold, every stop of the checks before writing comes in its own place, with
// its own message, as it would alone.
TEST_P(TwoFaultTest, AStopKeepsItsPlaceBeforeAValueTheEngineCannotRead)
{
    const StopCase& c = GetParam();
    c.tables(*this);
    CaseState s = linkCase();
    c.change(s);
    for (const BadValue& b : kBadValues) {
        SCOPED_TRACE(std::string(b.table) + " " + b.field);
        setField(b.table, b.recno, b.field, b.bad);
        DeckResult r = generateDeck(s);
        setField(b.table, b.recno, b.field, b.good);
        ASSERT_TRUE(r.stopped);
        EXPECT_EQ(r.stop()->text, c.text);
        EXPECT_TRUE(r.lines.empty());
    }
    CaseState badShipments = s;
    badShipments.shipments = "12O";
    EXPECT_EQ(generateDeck(badShipments).stop()->text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Generator, TwoFaultTest, ::testing::ValuesIn(checkStops()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every value the engine cannot read is named, in the order the deck takes
// them, each once; a long list names the first and counts the rest.
TEST_F(DeckFixture, ARefusedDeckNamesEveryValueTheEngineCannotRead)
{
    CaseState s = linkCase();
    for (const BadValue& b : kBadValues) setField(b.table, b.recno, b.field, b.bad);
    s.shipments = "12O";
    DeckResult r = generateDeck(s);
    ASSERT_TRUE(r.stopped);
    EXPECT_TRUE(r.lines.empty());
    ASSERT_EQ(r.notices.size(), 1u);
    const std::string expected =
        "19 Values in the Input File are NOT Numbers the Engine Reads:\n"
        "POPDEN2 of COUNTRY: COUNNAME=LAND (Record 1) is NOT a Plain Number: \"7l9\"!\n"
        "VELR of NORMAL: NORMNAME=NORM, NM=1 (Record 1) is NOT a Plain Number: \"88,49\"!\n"
        "RPD of COUNTRY: COUNNAME=LAND (Record 1) is NOT a Plain Number: \"6<CHR(1)>\"!\n"
        "ARATMZ2 of ARATMZ: ACCNAME=ACC, NM=1 (Record 1) is Empty! The Input File needs a Number there.\n"
        "SEVFRC3 of SEVFRC: ACCNAME=ACC, NM=1, NPOP=1, NSEV=8 (Record 4) is NOT a Plain Number: \"7.0E-O2\"!\n"
        "RPCVAL3 of MATERIAL: LABMAT=MIX1, IPCGRP=GRPA (Record 1) is NOT a Plain Number: \"1.1E-O8\"!\n"
        "ACCDNT1 of DBDEFINE: ISONAM=CS137 (Record 1) is NOT a Plain Number: \"1.1E+O4\"!\n"
        "RFRAC2 of RFRAC: IPCGRP=GRPA, NSEV=8 (Record 4) is NOT a Plain Number: \"1.2E-l\"!\n"
        "AERSOL1 of RIDUDE: IDISP=2, NSEV=8 (Record 4) is NOT a Plain Number: \"2,1E-2\"!\n"
        "RESP3 of RESP: IDISP=2, NSEV=8 (Record 4) is Empty! The Input File needs a Number there.\n"
        "and 9 more.";
    EXPECT_EQ(r.notices[0], (Notice{{"", expected, BoxKind::Error}, false}));

    // A value a later section takes again is named once.
    for (const BadValue& b : kBadValues) setField(b.table, b.recno, b.field, b.good);
    setField("PACKAGE", 1, "TIPKG", "0,1");
    setField("LINK", 1, "LSPED", "8O");
    s = linkCase();
    s.links = {"L1", "L1"};
    EXPECT_EQ(generateDeck(s).notices.back().text,
              "2 Values in the Input File are NOT Numbers the Engine Reads:\n"
              "TIPKG of PACKAGE: PACKAGE=PACK1 (Record 1) is NOT a Plain Number: \"0,1\"!\n"
              "LSPED of LINK: LINKNAME=L1 (Record 1) is NOT a Plain Number: \"8O\"!");
}

// A value a FORTRAN-style reader takes goes into the deck as the table holds
// it, its trailing blanks removed, as every value of the deck does.
TEST_F(DeckFixture, ANumberTheEngineReadsGoesInAsStored)
{
    setField("LINK", 1, "LDIST", "1.5D+03");
    setField("LINK", 1, "LSPED", "1.5d3");
    setField("LINK", 1, "LPOPD", " 1.5+3");
    setField("PACKAGE", 1, "PKGSIZ", "2.5e-1");
    DeckResult r = generateDeck(linkCase());
    ASSERT_FALSE(r.stopped) << r.notices.back().text;
    EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), "LINK  1  1.5D+03  1.5d3   1.5+3  500  1.0E-6  R  1"),
              r.lines.end());
    EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), "PKGSIZ  MIX1  2.5e-1"), r.lines.end());
}

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// A stop while writing keeps the lines before it.
TEST_F(DeckFixture, StopWhileWritingKeepsTheLinesBefore)
{
    CaseState s = linkCase();
    s.pasquillButton.reset();
    s.pasquillSet = "";
    DeckResult r = generateDeck(s);
    ASSERT_TRUE(r.stoppedWhileWriting());
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines.front(), "TITLE   DEMO CASE");
    // The respirable lines are the last before the Pasquill areas.
    EXPECT_EQ(text::trimRight(r.lines.back()), "                        11.7E-3  11.8E-3");
}

// Another user's program takes a set of the case out of its table after the
// run checked it and before its lines are written: the deck is refused whole,
// with the message of the check, not written with lines left out or empty.
class SetTakenOutTest : public DeckFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // A run in which every record of the table is marked deleted just before
    // its `at`-th open; how often it was opened goes to `opens`.
    DeckResult runTakingOut(int at, int& opens)
    {
        DataSource source;
        source.open = [&, table = std::string(GetParam())](std::string_view className) {
            if (className == table && ++opens == at) {
                auto server = tables::openServer(table);
                EXPECT_TRUE(server && (*server)->walk([&] {
                    EXPECT_TRUE((*server)->deleteRecord());
                    return true;
                }));
            }
            return tables::openServer(className, {.recordOrderIfRefused = true});
        };
        return generateDeck(linkCase(), source);
    }
};

TEST_P(SetTakenOutTest, WhileTheDeckIsWrittenRefusesTheDeckAsTheCheckWould)
{
    int opens = 0;
    const DeckResult writing = runTakingOut(2, opens);
    ASSERT_EQ(opens, 2) << "the table is read once for the check and once for the deck";
    int again = 0;
    const DeckResult checked = runTakingOut(1, again);
    ASSERT_TRUE(checked.stopped && checked.stop());
    ASSERT_TRUE(writing.stopped && writing.stop());
    EXPECT_EQ(*writing.stop(), *checked.stop());
    EXPECT_FALSE(writing.stop()->whileWriting);
    EXPECT_TRUE(writing.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Generator, SetTakenOutTest, ::testing::Values("LINK", "RFRAC", "RIDUDE", "RESP", "ECONOMIC"));

// Another user's program changes a material of the case after the run took
// its isotopes, groups and categories from MATERIAL, and before the material
// (open 2) or shipment (open 3) lines read MATERIAL again: the deck would
// carry an isotope its lists, counts and fractions know nothing of, or lists
// naming an isotope, group and category that no line carries. It is refused
// whole.
TEST_F(DeckFixture, MaterialChangedWhileTheDeckIsWrittenRefusesTheDeck)
{
    const struct {
        const char* what;
        std::function<void(DeckFixture&)> change;
    } changes[] = {
        {"an isotope of a new group and category added",
         [](DeckFixture& f) { f.addRecords("MATERIAL", {materialRow("MIX1", "I131", "GRPZ", "7")}); }},
        // Record 3 is the only one of SR90, GRPB and category 5.
        {"the only row of an isotope deleted",
         [](DeckFixture&) {
             auto material = vldx::testing::serverOf("MATERIAL");
             ASSERT_TRUE(material->goTo(3) && material->deleteRecord() && material->commit());
         }},
        {"that row's isotope changed to one the lists hold",
         [](DeckFixture& f) { f.setField("MATERIAL", 3, "LIBSAV", "CS137"); }},
    };
    for (const auto& c : changes) {
        for (const int at : {2, 3}) {
            SCOPED_TRACE(std::string(c.what) + " before open " + std::to_string(at));
            makeTable("MATERIAL", materials());
            int opens = 0;
            DataSource source;
            source.open = [&](std::string_view className) {
                if (className == "MATERIAL" && ++opens == at) c.change(*this);
                return tables::openServer(className, {.recordOrderIfRefused = true});
            };
            const DeckResult r = generateDeck(linkCase(), source);
            ASSERT_GE(opens, at) << "read for the lists, the materials and the shipments";
            ASSERT_TRUE(r.stopped && r.stop());
            EXPECT_EQ(r.stop()->text,
                      "The File: MATERIAL was changed by another user meanwhile! Generate the Inputfile again.");
            EXPECT_FALSE(r.stop()->whileWriting);
            EXPECT_TRUE(r.lines.empty());
        }
    }
}

}  // namespace
}  // namespace vldx::cases::generator
