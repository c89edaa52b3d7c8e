// Accident-rate, Pasquill, radial-distance and severity-fraction tables.

#include "tables/shared_fields.h"
#include "tables/table_builder.h"

namespace vldx::tables::detail {

namespace {

// kTen and kTwelve are pictures of one character for each position, used with the ten- and
// twelve-character fields below.
const char* const kTen = "!!!!!!!!!!";
const char* const kTwelve = "!!!!!!!!!!!!";

// ARATMZ holds accident rates for a named data set, with one ten-character rate field for each
// population zone: rural, suburban and urban. Records are indexed by accname followed by nm.
std::unique_ptr<TableDescription> aratmz()
{
    TableBuilder b("ARATMZ", "Aratmz.dbf", "ARATMZ");
    b.order(1);
    b.field(ARATMZ_NM);
    // Only the name is required. An empty name fails with this message rather than the default
    // "ACCNAME must be entered".
    b.own(required(charSpec("ARATMZ_ACCNAME", "ACCNAME", "Name", "Name of data set", 12, kTwelve),
                   "Name for data set must be entered"));
    b.field(ARATMZ_DESCRIP);
    // The rates are character fields, not numeric ones. check() pads them to ten characters and
    // counts any non-blank text as entered, so "0" passes, where a numeric zero would count as not
    // entered.
    b.own(charSpec("ARATMZ_ARATMZ1", "ARATMZ1", "ARATMZ-Rural zone",
                   "Overall accident rate for the rural zone, (accidents/km).", 10, kTen));
    b.own(charSpec("ARATMZ_ARATMZ2", "ARATMZ2", "ARATMZ-Suburban zone",
                   "The overall accident rate for the suburban zone, (accidents/km).", 10, kTen));
    b.own(charSpec("ARATMZ_ARATMZ3", "ARATMZ3", "ARATMZ-Urban zone",
                   "The overall accident rate in uban zone, (accidents/km).", 10, kTen));
    // The class holds no key text, only blanks.
    b.index("Aratmz.ntx", "Aratmz", std::string(89, ' '), "Aratmz", "accname+nm");
    return b.done();
}

std::unique_ptr<TableDescription> pasquill()
{
    // Each PASQUILL record belongs to a data-set name and a one-letter category. The index on
    // pasqname+pasqkat orders records by name first, then by category.
    TableBuilder b("PASQUILL", "Pasquill.dbf", "PASQUILL");
    b.order(1);
    b.own(required(charSpec("PASQUILL_PASQNAME", "PASQNAME", "Name", "Name of PASQUILL data set", 12, kTwelve),
                   "Name of data set must be entered!"));
    b.own(charSpec("PASQUILL_PASQKAT", "PASQKAT", "PASQKAT", "PASQUILL category.", 1, "!"));
    b.own(charSpec("PASQUILL_RELHEIGH", "RELHEIGH", "Release height", "The release height, (m).", 5, "!!!!!"));
    // DBPARAM_NAREAS is a field specification shared with another table; this table points at that
    // same value and has no copy of its own.
    b.field(DBPARAM_NAREAS);
    b.own(charSpec("PASQUILL_AREADA", "AREADA", "AREADA", "The dispersal accident isopleth area, (m\xB2)", 10, kTen));
    b.own(charSpec("PASQUILL_DFLEV", "DFLEV", "DFLEV",
                   "The time-integrated conc. of radionuclides in an annular area normalized to "
                   "the initial release, (Bq\xB7sec/m^3/Bq released).",
                   10, kTen));
    b.index("Pasquill.ntx", "Pasquill", padKey("pasqname+pasqkat"), "Pasquill", "pasqname+pasqkat");
    return b.done();
}

// RADIST records are indexed by str(norad)+npop. str() turns the numeric NORAD into text so that
// it can be joined to npop in one key.
std::unique_ptr<TableDescription> radist()
{
    TableBuilder b("RADIST", "Radist.dbf", "RADIST");
    b.order(1);
    b.own(numSpec("RADIST_NORAD", "NORAD", "NRAD",
                  "The nuber of radial areas used for nondispersal accident analysis, (Maximum 15).", 2));
    b.field(RADIST_NPOP);
    // The loop builds fields RADIST1 to RADIST15, matching the stated maximum of 15 areas. For n =
    // 7 it gives field RADIST7, class RADIST_RADIST7 and caption "RADIST-7".
    for (int n = 1; n <= 15; ++n) {
        std::string f = "RADIST" + std::to_string(n);
        b.own(charSpec("RADIST_" + f, f, "RADIST-" + std::to_string(n),
                       "Radii that define the exposure annuli used in nondispersion accident mode "
                       "for a population zone, (m).",
                       10, kTen));
    }
    b.index("Radist.ntx", "Radist", padKey("str(norad)+npop"), "Radist", "str(norad)+npop");
    return b.done();
}

std::unique_ptr<TableDescription> sevfrc()
{
    TableBuilder b("SEVFRC", "Sevfrc.dbf", "SEVFRC");
    b.order(1).newerInit();
    b.field(ARATMZ_NM);
    b.field(RADIST_NPOP);
    // This ACCNAME has its own class, SEVFRC_ACCNAME, not the ARATMZ one. It carries a different
    // caption and picture and is not required.
    b.own(charSpec("SEVFRC_ACCNAME", "ACCNAME", "Name", "Name of this accident data set", 12, "@!"));
    b.field(VIRIVI_ZADU);
    // The loop adds twenty fraction fields, one per severity category. For n = 20 it gives field
    // SEVFRC20, class SEVFRC_SEVFRC20 and caption "SEVFRC-Sev.Cat:20".
    for (int n = 1; n <= 20; ++n) {
        std::string f = "SEVFRC" + std::to_string(n);
        b.own(charSpec("SEVFRC_" + f, f, "SEVFRC-Sev.Cat:" + std::to_string(n),
                       "The fraction of accidents that are of this severity category for the "
                       "given mmode and population-density zone.",
                       10, kTen));
    }
    b.index("Sevfrc.ntx", "Sevfrc", padKey("accname+nm+npop"), "Sevfrc", "accname+nm+npop");
    // A second index adds the two-digit Str(Nsev,2,0) between nm and npop. Its key text is given
    // as written, not through padKey.
    b.index("Sevfrc2.ntx", "Sevfrc2", "ACCNAME+NM+STR(NSEV,2,0)+NPOP", "Sevfrc2", "accname+nm+Str(Nsev,2,0)+npop");
    return b.done();
}

}  // namespace

// Appends four descriptions in a fixed order: ARATMZ, PASQUILL, RADIST, then SEVFRC.
void addAccidentTables(Descriptions& out)
{
    out.push_back(aratmz());
    out.push_back(pasquill());
    out.push_back(radist());
    out.push_back(sevfrc());
}

}  // namespace vldx::tables::detail
