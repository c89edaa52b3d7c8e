// Parameter-set, link, normal-transport, country and economic tables.

#include "tables/shared_fields.h"
#include "tables/table_builder.h"

namespace vldx::tables::detail {

namespace {

// Pictures of ten and twelve "!" characters, given as the picture argument to the 10- and 12-wide
// character fields below.
const char* const kTen = "!!!!!!!!!!";
const char* const kTwelve = "!!!!!!!!!!!!";

// The mode of a link: the untrimmed two characters must stand somewhere in
// this text, so "1 " to "9 ", "10", "11" and " 2" to " 7" pass.
bool linkModeListed(std::string_view value)
{
    // A plain substring search. Besides the listed codes, "12" is not found and is refused, while
    // "10" matches at "10,". An empty value is found at position 0 and so passes.
    static const std::string_view kModes = "1 , 2 , 3 , 4 , 5 , 6 , 7 ,8 ,9 ,10,11";
    return kModes.find(value) != std::string_view::npos;
}

// Describes Param.dbf: name, description, five two-wide flags and counts, NSEV and NAREAS, with
// one index on PARANAME.
std::unique_ptr<TableDescription> dbparam()
{
    // The arguments are class name, file name and label text. The label also supplies the
    // description and the third label text, because emptyDescription defaults off.
    TableBuilder b("DBPARAM", "Param.dbf", "DBPARAM");
    b.order(1);
    // own stores the spec inside this description, while field points at a spec shared with other
    // tables, such as ARATMZ_DESCRIP.
    b.own(required(charSpec("DBPARAM_PARANAME", "PARANAME", "Name", "Name of parameter data set.", 12, kTwelve),
                   "Name of parameter set must be entered!"));
    b.field(ARATMZ_DESCRIP);
    b.own(numSpec("DBPARAM_IRNKC", "IRNKC", "IRNKC", "Flag to place data on file 6. (1- yes 'Default', other-no)", 2));
    b.own(numSpec("DBPARAM_IUOPT", "IUOPT", "IUOPT",
                  "The shielding option flag, (1-fully shielded, 2-exposed at reduced level, "
                  "3-no shielding).",
                  2));
    b.own(numSpec("DBPARAM_ISEN", "ISEN", "ISEN",
                  "Flag for printing sensitivity analysis and input tables, (1-inc.-free and acc. "
                  "output tables, 2- + early effects and ground cont.,  3- + sens. and conseq. "
                  "tables).",
                  2));
    // An upper bound only: std::nullopt leaves the minimum open, and values above 15 get "Max.
    // 15".
    b.own(ranged(numSpec("DBPARAM_NRAD", "NRAD", "NRAD",
                         "The nuber of radial areas used for nondispersal accident analysis, "
                         "(Maximum 15).",
                         2),
                 std::nullopt, 15, "Max. 15"));
    b.field(VIRIVI_ZADU);
    b.field(DBPARAM_NAREAS);
    // The arguments are index file, tag, key padded to 100 characters, reindex base name and the
    // unpadded reindex key. keyFields reads the reindex key and finds PARANAME.
    b.index("Param.ntx", "Param", padKey("paraname"), "Param", "paraname");
    return b.done();
}

std::unique_ptr<TableDescription> link()
{
    TableBuilder b("LINK", "Link.dbf", "LINK");
    b.order(1);
    b.own(required(charSpec("LINK_LINKNAME", "LINKNAME", "Name", "Name of the LINK data set.", 12, kTwelve),
                   "Name of data set must be entered!"));
    b.field(ARATMZ_DESCRIP);
    // Built as a local because the validation function and its message are set after required and
    // before own takes the spec.
    FieldSpec mode =
        required(charSpec("LINK_LMODE", "LMODE", "LMODE", "The transportation mode forthis link segment.", 2, "99"),
                 "NMODE must be entered!");
    // Checked by linkModeListed on the raw two characters, so the trailing blank in "5 " is part
    // of the match.
    mode.validation = linkModeListed;
    mode.validationMessage = "Only numbers 1 to 11!";
    b.own(std::move(mode));
    // Each of the seven values is a ten-wide character field. Its class is LINK_ plus the symbol,
    // and the symbol doubles as the caption, so "LDIST" gives class LINK_LDIST.
    auto num = [&](const char* f, const char* descr) {
        b.own(charSpec(std::string("LINK_") + f, f, f, descr, 10, kTen));
    };
    num("LDIST", "The distance traveled for this link segment, (unit).");
    num("LSPED", "The speed of shipment for this link segment, (km/hr).");
    num("LPOPD", "The population density for this link segment, (people/km\xB2).");
    num("LVDEN", "The vehicle density for this link segment; measured in one-way traffic passing "
                 "a point per hour, (vehicles/hr).");
    num("LARAT", "The accident rate for this link segment, (accidents/km).");
    num("LZONE", "The population zone for this link segment (R-rural, S-suburban, U-urban zone).");
    num("LTYPE", "Road type for this segment, (1-freeway, 2-nonfreeway, 3-other).");
    b.index("Link.ntx", "Link", padKey("linkname"), "Link", "linkname");
    return b.done();
}

// Describes Normal.dbf: the shared NM and DESCRIP, then 25 ten-wide parameters, then the shared
// NORMNAME last.
std::unique_ptr<TableDescription> normal()
{
    TableBuilder b("NORMAL", "Normal.dbf", "NORMAL");
    b.order(1);
    b.field(ARATMZ_NM);
    b.field(ARATMZ_DESCRIP);
    // Each pair is a symbol and its description. The loop below gives each one class NORMAL_ plus
    // the symbol, with the symbol as its caption.
    static const std::pair<const char*, const char*> params[] = {
        {"FTZNR", "Fraction of travel in rural zones."},
        {"FTZNS", "Fraction of travel in suburban zones."},
        {"FTZNU", "Fraction of travel in urban zones."},
        {"VELR", "Velocity in rural zones, (km/hr)."},
        {"VELS", "Velocity in suburban zones, (km/hr)."},
        {"VELU", "Velocity in urban zones, (km/hr)."},
        {"CREWNO", "Number of crew on a shipment, (persons)."},
        {"ADSTCW", "The average distance from radiation source to crew during shipment, (m)."},
        {"HANDNO", "The number of handlings of a package during a shipment."},
        {"STOPTIM", "The stop time for a shipment, (hr/km)."},
        {"MINST", "The minimum stop time per trip for a shipment , (hr)."},
        {"TIMZR", "The distance-independent stop time per trip for a shipment, (hr). RAIL ONLY!!!"},
        {"FMINCL", "The minimum number of inspections or classifications. One inspection equals "
                   "one hour of inspection. RAIL ONLY!!!"},
        {"PDST", "The number of persons exposed during stops, (persons). "},
        {"RST", "The average exposure distance during shipment stops, (m)."},
        {"DTSTOR", "The storage time per shipment, (hr)."},
        {"PDSTOR", "The number of persons exposed during storage for the shipment, (persons)."},
        {"RSTOR", "The average exposure distance while shipment is stored, (m)."},
        {"PPV", "The number of persons per vehicle sharing the transport link, (persons)."},
        {"FRSHR", "The fraction of travel in rush hour."},
        {"FCTST", "The fraction of urban travel on city streets."},
        {"FTLFWY", "The fraction of rural and suburban travel on freeways."},
        {"TCNTPR", "The one-way traffic count in rural zones, (vehicles/hr)."},
        {"TCNTPS", "The one-way traffic count in suburban zones, (vehicles/hr)."},
        {"TCNTPU", "The one-way traffic count in urban zones, (vehicles/hr)."},
    };
    // All 25 alike: the picture of ten "!" and nothing else, FTZNR included
    // (no stored label, no check).
    for (auto [f, descr] : params) b.own(charSpec(std::string("NORMAL_") + f, f, f, descr, 10, kTen));
    // Fields are laid out in the order they are added, so NORMNAME comes after the 25 parameters
    // in the record.
    b.field(NORMAL_NORMNAME);
    // The only key here not passed through padKey. keyFields splits "NormName+NM" into NORMNAME
    // and NM, and both match fields.
    b.index("Normal.ntx", "Normal", "NormName+NM", "Normal", "NormName+NM");
    return b.done();
}

// Describes Country.dbf: a required name, the shared description and sixteen ten-wide parameters,
// indexed on COUNNAME.
std::unique_ptr<TableDescription> country()
{
    TableBuilder b("COUNTRY", "Country.dbf", "COUNTRY");
    b.order(1);
    b.own(required(charSpec("COUNTRY_COUNNAME", "COUNNAME", "Name", "Name of data set", 12, kTwelve),
                   "Name for data set must be entered  "));
    b.field(ARATMZ_DESCRIP);
    // The columns are symbol, caption and description. The caption differs from the symbol for
    // POPDEN1 to POPDEN3, shown as "POPDEN(1)" and so on, and for EVAC, shown as "EVACUATION".
    static const char* const params[][3] = {
        {"POPDEN1", "POPDEN(1)", "Population density in the rural zone, (persons/km\xB2)."},
        {"POPDEN2", "POPDEN(2)", "Population density in the suburban zone, (persons/km\xB2)."},
        {"POPDEN3", "POPDEN(3)", "Population density in the urban zone, (persons/km\xB2)."},
        {"RPD", "RPD", "Ratio of pedestrian density to overall population density."},
        {"RR", "RR", "Shielding factor for rural areas."},
        {"RS", "RS", "Shielding factor for suburban areas."},
        {"RU", "RU", "Shielding factor for urban areas."},
        {"FNOATT", "FNOATT", "Number of flight attendants on comercial passenger fligths."},
        {"ITRAIN", "ITRAIN", "Flag to select railcrew exposure factor."},
        {"PKGSIZ1", "PKGSIZ1", "Treshold dimension for packages handled by forklifts."},
        {"PKGSIZ2", "PKGSIZ2", "Treshold dimension for packages handled by cranes."},
        {"BDF", "BDF",
         "Building dose factor, (measure of air filtration by "
         "heating/cooling/ventilation systems)."},
        {"XFARM", "XFARM", "Fraction of rural land under cultivation."},
        {"CULVL", "CULVL", "Clean-up level, (Bq/m\xB2)."},
        {"BRATE", "BRATE", "Breathing rate of persons exposed to aersol releases, (m^3/min)."},
        {"EVAC", "EVACUATION", "Evacution time (days)"},
    };
    // Each row gives class COUNTRY_ plus the symbol, for example COUNTRY_POPDEN1, with a ten-wide
    // picture.
    for (const auto& p : params) b.own(charSpec(std::string("COUNTRY_") + p[0], p[0], p[1], p[2], 10, kTen));
    b.index("Country.ntx", "Country", padKey("counname"), "Country", "counname");
    return b.done();
}

// Describes Economic.dbf: 28 fields, namely name, description, NSEV, ECONF, four on-scene costs
// and twenty emergency costs.
std::unique_ptr<TableDescription> economic()
{
    TableBuilder b("ECONOMIC", "Economic.dbf", "ECONOMIC");
    b.order(1);
    b.own(required(charSpec("ECONOMIC_ECONNAME", "ECONNAME", "Name", "Name of the economic data set.", 12, kTwelve),
                   "Name of data set must be entered!"));
    b.field(ARATMZ_DESCRIP);
    // NSEV comes from the shared VIRIVI_ZADU spec, and the index key below refers to it.
    b.field(VIRIVI_ZADU);
    b.own(charSpec("ECONOMIC_ECONF", "ECONF", "ECONF", "Economic factor to account for inflation.", 10, kTen));
    static const char* const onscene[] = {
        "On-scene clean-up cost for the release fraction range: RF=0, (U.S. dollasrs).",
        "On-scene clean-up costs for the release fraction range: 0 < RF <= 0.01 , (U.S. dollars).",
        "On-scene claen-up costs for the release fraction range: 0.01 < RF <= 0.1 , (U.S. dollars).",
        "On-scene claen-up costs for the release fraction range: RF > 0.01 , (U.S. dollars).",
    };
    // n runs from 1 to 4 and indexes onscene[n - 1]. For n = 3 this gives field ONSCST3, caption
    // "ONSCST(3)" and the third text.
    for (int n = 1; n <= 4; ++n) {
        std::string f = "ONSCST" + std::to_string(n);
        b.own(charSpec("ECONOMIC_" + f, f, "ONSCST(" + std::to_string(n) + ")", onscene[n - 1], 10, kTen));
    }
    // For n = 7 this gives field EMRCST7, caption "EMRCST-Sev.Cat:7", and a description naming
    // severity category 7.
    for (int n = 1; n <= 20; ++n) {
        std::string num = std::to_string(n);
        std::string f = "EMRCST" + num;
        b.own(charSpec("ECONOMIC_" + f, f, "EMRCST-Sev.Cat:" + num,
                       "The emergency clean-up cost for severity category " + num + ", (U.S. dollars).", 10, kTen));
    }
    // keyFields splits this key into ECONNAME, STR, NSEV, 2 and 0. Only ECONNAME and NSEV match
    // fields.
    b.index("Economic.ntx", "Economic", padKey("econname+str(nsev,2,0)"), "Economic", "econname+str(nsev,2,0)");
    return b.done();
}

}  // namespace

// The push order here does not matter to lookups, because registry() re-sorts by its own name
// list.
void addRouteTables(Descriptions& out)
{
    out.push_back(dbparam());
    out.push_back(link());
    out.push_back(normal());
    out.push_back(country());
    out.push_back(economic());
}

}  // namespace vldx::tables::detail
