// The hyperlabels the table windows carry where the system's own texts are
// odd: misspellings, double and trailing blanks, Windows-1252 signs, a help
// topic borrowed from another field, an edit without a caption. One row per
// text, over every table; the texts come from the descriptions the family
// builds its windows from, so a shared helper that "tidies" them shows here.

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "windows/data_windows.h"

namespace vldx::windows::testing {
namespace {

enum class Where {
    EditWindow,  // the edit of that name in the edit window
    NewWindow,   // the edit of that name in the new-record window
    Column,      // the browse column of that field
};

struct HyperlabelCase {
    const char* table;
    std::function<const DataWindowDescription&()> describe;
    Where where;
    const char* name;  // control name, or field for a column
    // UTF-8 here; the windows hold Unicode.
    const char* caption;
    const char* description;
    const char* helpContext;  // not checked for columns, which carry none of their own
};

const FormControl* editNamed(const RecordForm& form, const std::string& name)
{
    for (const FormControl& c : form.controls)
        if (c.kind == ControlKind::Edit && c.name == name) return &c;
    return nullptr;
}

const ui::BrowseColumn* columnOf(const DataWindowDescription& d, const std::string& field)
{
    for (const ui::BrowseColumn& c : d.columns)
        if (c.field == field) return &c;
    return nullptr;
}

std::vector<HyperlabelCase> cases()
{
    constexpr Where E = Where::EditWindow;
    constexpr Where N = Where::NewWindow;
    constexpr Where C = Where::Column;
    return {
        {"ARATMZ", aratmzWindows, E, "ARATMZ3",
         "ARATMZ-Urban zone:", "The overall accident rate in uban zone, (accidents/km).", "ARATMZ_ARATMZ3"},
        {"SEVFRC", sevfrcWindows, N, "CSEVFRC20", "SEVFRC-Sev.Cat:20:",
         "The fraction of accidents that are of this severity category for the given mmode and "
         "population-density zone.",
         "SEVFRC_SEVFRC20"},
        // The count edit keeps the shared class but has a help topic of the table.
        {"SEVFRC", sevfrcWindows, N, "NNSEV", "Nsev:", "Number of severity categories for this data set.",
         "SEVFRC_NSEV"},
        // The browse form's count edit has no description, nor has its column.
        {"SEVFRC", sevfrcWindows, C, "NSEV", "Nsev:", "", nullptr},
        {"PASQUILL", pasquillWindows, E, "AREADA", "AREADA:", "The dispersal accident isopleth area, (m\xC2\xB2)",
         "PASQUILL_AREADA"},
        {"PASQUILL", pasquillWindows, N, "CDFLEV", "DFLEV:",
         "The time-integrated conc. of radionuclides in an annular area normalized to the initial release, "
         "(Bq\xC2\xB7sec/m^3/Bq released).",
         "PASQUILL_DFLEV"},
        {"PASQUILL", pasquillWindows, C, "DFLEV", "DFLEV:",
         "The time-integrated concentrations of radionuclides in an annular area normalized to the initial "
         "released inventory, (Ci\xC2\xB7sec/m^3/Ci released).",
         nullptr},
        {"RADIST", radistWindows, N, "NNORAD",
         "NRAD:", "The nuber of radial areas used for nondispersal accident analysis, (Maximum 15).", "RADIST_NORAD"},
        {"PACKAGE", packageWindows, E, "FRNEUT", "FRNEUT:",
         "The fraction of effective of effective dose rate that is neutron radiation. OBSERVE!!! FRNEUT=1-FRGAMMA ",
         "PACKAGE_FRNEUT"},
        {"PACKAGE", packageWindows, N, "CFRGAMA",
         "FRGAMMA:", "The fraction of effective dose rate that is gamma radiation.", "PACKAGE_FRGAMA"},
        {"MATERIAL", materialWindows, C, "LIBSAV",
         "LIBSAV:", "The name of an isotope which is containes in the material defined by LABMAT.", nullptr},
        // Five edits word their factor otherwise than the field list.
        {"MATERIAL", materialWindows, E, "RPCVAL6", "RCPVAL(6):",
         "The conversion factor for this isotope for the dose to bone '50-year',  (Sv/Bq inhaled/Bq released).",
         "MATERIAL_RPCVAL6"},
        {"MATERIAL", materialWindows, N, "CRPCVAL6", "RCPVAL(6):",
         "The conversion factor for this isotope for the dose to bone '50-year', (Sv/Bq inhaled/Bq released).",
         "MATERIAL_RPCVAL6"},
        {"MATERIAL", materialWindows, N, "CRPCVAL1", "RCPVAL(1):",
         "The conversion factor for this isotope for the dose to lung '1-year',  (Sv/Bq inhaled/Bq released).",
         "MATERIAL_RPCVAL1"},
        {"MATERIAL", materialWindows, N, "CRPCVAL4", "RCPVAL(4):",
         "The conversion factor for this isotope for the dose to large lower intestine,(Sv/Bq inhaled/Bq released).",
         "MATERIAL_RPCVAL4"},
        {"MATERIAL", materialWindows, N, "CINGVAL5",
         "INGVAL(5):", "Rems/Ci ingested for this isotope that gives dose to thyroid, (Sv/Bq ingested/Bq released).",
         "MATERIAL_INGVAL5"},
        {"MATERIAL", materialWindows, E, "INGVAL5", "INGVAL(5):",
         "Rems/Ci ingested for this isotope that gives dose to thyroid, (Sv/Bq ingested).", "MATERIAL_INGVAL5"},
        {"DBDEFINE", dbdefineWindows, E, "ACCDNT3", "ACCDNT(3):",
         "The cloudshine dose factor for the isotope, (Sv\xC2\xB7m^3/Bq\xC2\xB7sec).", "DBDEFINE_ACCDNT3"},
        {"DBDEFINE", dbdefineWindows, N, "CACCDNT8",
         "ACCDNT(8):", "The deposition velocity of  aerosol for the isotope, (m/sec).", "DBDEFINE_ACCDNT8"},
        {"RFRAC", rfracWindows, N, "NNSEV", "NSEV:", "Number of severity categories for this data set.", "VIRIVI_ZADU"},
        // The first fraction's help topic is the second's.
        {"RIDUDE", ridudeWindows, N, "CAERSOL1", "RIDUDE-Sev.Cat:1:",
         "Fraction of the material in the IDISP group released in areosol form in an accident with sev. cat. 1.",
         "AERSOL_AERSOL2"},
        {"RESP", respWindows, E, "IDISP", "IDISP:", "Dispersability category for this isotope in this material.",
         "AERSOL_IDISP"},
        {"LINK", linkWindows, N, "CLMODE", "LMODE:", "The transportation mode forthis link segment.", "LINK_LMODE"},
        {"LINK", linkWindows, C, "LPOPD",
         "LPOPD:", "The population density for this link segment, (people/km\xC2\xB2).", nullptr},
        {"NORMAL", normalWindows, N, "CPDST", "PDST:", "The number of persons exposed during stops, (persons). ",
         "NORMAL_PDST"},
        {"NORMAL", normalWindows, E, "MINST", "MINST:", "The minimum stop time per trip for a shipment , (hr).",
         "NORMAL_MINST"},
        // The name column has a hyperlabel of its own, without a description.
        {"NORMAL", normalWindows, C, "NORMNAME", "Name", "", nullptr},
        {"COUNTRY", countryWindows, E, "FNOATT",
         "FNOATT:", "Number of flight attendants on comercial passenger fligths.", "COUNTRY_FNOATT"},
        {"COUNTRY", countryWindows, N, "CPKGSIZ1", "PKGSIZ1:", "Treshold dimension for packages handled by forklifts.",
         "COUNTRY_PKGSIZ1"},
        {"COUNTRY", countryWindows, C, "CULVL", "CULVL:", "Clean-up level, (Bq/m\xC2\xB2).", nullptr},
        // The evacuation edit: no caption, a description of the window's own and
        // the breathing rate's help topic; its column words it otherwise.
        {"COUNTRY", countryWindows, E, "EVAC", "", "Evacuation time in days", "COUNTRY_BRATE"},
        {"COUNTRY", countryWindows, N, "CEVAC", "", "Evacuation time in days", "COUNTRY_BRATE"},
        {"COUNTRY", countryWindows, C, "EVAC", "EVACUATION", "Evacuation time (days)", nullptr},
        {"ECONOMIC", economicWindows, E, "ONSCST1", "ONSCST(1):",
         "On-scene clean-up cost for the release fraction range: RF=0, (U.S. dollasrs).", "ECONOMIC_ONSCST1"},
        {"ECONOMIC", economicWindows, N, "CONSCST2",
         "ONSCST(2):", "On-scene claen-up costs for the release fraction range: 0 < RF <= 0.01 , (U.S. dollars).",
         "ECONOMIC_ONSCST2"},
        {"ECONOMIC", economicWindows, C, "ONSCST4",
         "ONSCST(4):", "On-scene claen-up costs for the release fraction range: RF > 0.01 , (U.S. dollars).", nullptr},
        // ISEN in three wordings: the record windows', the browse view's, and
        // none of the field specification's.
        {"DBPARAM", dbparamWindows, E, "ISEN", "ISEN:",
         "Flag for print sens. analysis and inp. tab., (1-inc.-free and acc. output tab., 2- + early eff.+ground "
         "con,  3- + sens +conseq)",
         "DBPARAM_ISEN"},
        {"DBPARAM", dbparamWindows, N, "NISEN", "",
         "Flag for print sens. analysis and inp. tab., (1-inc.-free and acc. output tab., 2- + early eff.+ground "
         "con,  3- + sens +conseq)",
         ""},
        {"DBPARAM", dbparamWindows, C, "ISEN", "ISEN:",
         "Flag for printing sensitivity analysis and input tables, (1-incident-free and accident output tables, "
         "2- + early effects and ground contamination,  3- + sensitivity and cosequence tables).",
         nullptr},
        {"DBPARAM", dbparamWindows, N, "NIRNKC", "IRNKC:", "Flag to place data on file 6. (1- yes 'Default', other-no)",
         "DBPARAM_IRNKC"},
    };
}

TEST(WindowHyperlabels, OddTextsStayAsTheSystemWritesThem)
{
    for (const HyperlabelCase& c : cases()) {
        SCOPED_TRACE(std::string(c.table) + " " + c.name);
        const DataWindowDescription& d = c.describe();
        QString caption, description;
        std::string help;
        if (c.where == Where::Column) {
            const ui::BrowseColumn* column = columnOf(d, c.name);
            ASSERT_NE(column, nullptr);
            caption = column->caption;
            description = column->description;
        } else {
            const FormControl* edit = editNamed(c.where == Where::EditWindow ? d.editWindow : d.newWindow, c.name);
            ASSERT_NE(edit, nullptr);
            caption = edit->caption;
            description = edit->description;
            help = edit->helpContext;
        }
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(description, QString::fromUtf8(c.description));
        if (c.helpContext) {
            EXPECT_EQ(help, c.helpContext);
        }
    }
}

// Window captions with their odd spellings and blanks; the isotope windows
// keep the template's placeholder title in both modes.
TEST(WindowHyperlabels, RecordWindowCaptionsKeepTheirSpelling)
{
    struct CaptionCase {
        const char* table;
        std::function<const DataWindowDescription&()> describe;
        const char* edit;
        const char* add;
    };
    const CaptionCase captions[] = {
        {"RESP", respWindows, "Edit resipirable fraction data", "New respirable fraction data"},
        {"NORMAL", normalWindows, "Edit Normal Mode data", "New Norma Mode Data "},
        {"DBDEFINE", dbdefineWindows, "DataWindow Caption", "DataWindow Caption"},
        {"RADIST", radistWindows, "Edit Radial dispersion data", "New Radial dispersion data"},
        {"PASQUILL", pasquillWindows, "Edit pasquill data", "New pasquill data"},
    };
    for (const CaptionCase& c : captions) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(c.describe().editWindow.caption, QString::fromUtf8(c.edit));
        EXPECT_EQ(c.describe().newWindow.caption, QString::fromUtf8(c.add));
    }
}

}  // namespace
}  // namespace vldx::windows::testing
