// Material, package and isotope-definition tables.

#include "tables/shared_fields.h"
#include "tables/table_builder.h"

namespace vldx::tables::detail {

namespace {

const char* const kTen = "!!!!!!!!!!";
const char* const kTwelve = "!!!!!!!!!!!!";

// MATERIAL passes true as its fourth builder argument. Its records are indexed by labmat followed
// by ipcgrp. It reuses shared specs for LABMAT, DESCRIP, IPCGRP and IDISP and owns the rest.
std::unique_ptr<TableDescription> material()
{
    TableBuilder b("MATERIAL", "Material.dbf", "MATERIAL", true);
    b.order(1);
    b.field(MATERIAL_LABMAT);
    b.field(ARATMZ_DESCRIP);
    // LIBSAV is required. An empty value gets this message rather than the default one.
    b.own(required(charSpec("MATERIAL_LIBSAV", "LIBSAV", "LIBSAV",
                            "The name of an isotope which is containes in the material defined by "
                            "LABMAT.",
                            10, kTen),
                   "LIBSAV must be entered!"));
    b.field(RFRAC_IPCGRP);
    b.own(charSpec("MATERIAL_CIPKG", "CIPKG", "CIPKG",
                   "The isotope-specific amount of radioactivity for this data isotope data set in "
                   "this material, (Bq).",
                   10, kTen));
    b.field(AERSOL_IDISP);
    // The eight organ names serve both loops below, read as organs[n - 1] for n from 1 to 8.
    static const char* const organs[] = {
        "lung '1-year'", "marrow '1-year'", "gonads",         "large lower intestine",
        "thyroid",       "bone '50-year'",  "lung '50-year'", "marrow '50-year'",
    };
    for (int n = 1; n <= 8; ++n) {
        std::string num = std::to_string(n);
        // RPCVAL3 names the period "1-year"; INGVAL3 names none.
        std::string organ = n == 3 ? "gonads '1-year'" : organs[n - 1];
        // For n = 2 this gives class MATERIAL_RPCVAL2, field RPCVAL2, caption "RCPVAL(2)", and a
        // description naming "marrow '1-year'".
        b.own(charSpec("MATERIAL_RPCVAL" + num, "RPCVAL" + num, "RCPVAL(" + num + ")",
                       "The conversion factor for this isotope for the dose to " + organ +
                           ", (Sv/Bq inhaled/Bq released).",
                       10, kTen));
    }
    for (int n = 1; n <= 8; ++n) {
        std::string num = std::to_string(n);
        // The ingestion fields take the organ text exactly as listed. For n = 5 this gives field
        // INGVAL5 and a description naming "thyroid".
        b.own(charSpec("MATERIAL_INGVAL" + num, "INGVAL" + num, "INGVAL(" + num + ")",
                       std::string("Rems/Ci ingested for this isotope that gives dose to ") + organs[n - 1] +
                           ", (Sv/Bq ingested).",
                       10, kTen));
    }
    b.index("Material.ntx", "Material", padKey("labmat+ipcgrp"), "Material", "labmat+ipcgrp");
    return b.done();
}

// PACKAGE records are indexed by package name, and the name is the only required field.
std::unique_ptr<TableDescription> package()
{
    TableBuilder b("PACKAGE", "Package.dbf", "PACKAGE");
    b.order(1);
    b.own(required(
        charSpec("PACKAGE_PACKAGE", "PACKAGE", "Package", "The user-defined name of this package.", 12, kTwelve),
        "Package name must be entered!"));
    b.field(MATERIAL_LABMAT);
    b.field(ARATMZ_DESCRIP);
    // Each of the five package values is a ten-character character field with the kTen picture and
    // class "PACKAGE_" plus the field name. The caption is passed separately and need not equal
    // the field name.
    auto num = [&](const char* f, const char* caption, const char* descr) {
        b.own(charSpec(std::string("PACKAGE_") + f, f, caption, descr, 10, kTen));
    };
    num("PKGSHP", "PKGSHP", "The number of identical packages.");
    num("TIPKG", "TIPKG", "The package dose rate at 1 m, (mSv/hr).");
    // The field and class use FRGAMA, while the caption reads FRGAMMA.
    num("FRGAMA", "FRGAMMA", "The fraction of effective dose rate that is gamma radiation.");
    num("FRNEUT", "FRNEUT",
        "The fraction of effective of effective dose rate that is neutron radiation. OBSERVE!!! "
        "FRNEUT=1-FRGAMMA ");
    num("PKGSIZ", "PKGSIZ", "The characteristic package dimension, (m).");
    b.index("Package.ntx", "Package", padKey("package"), "Package", "package");
    return b.done();
}

// DBDEFINE holds one record per user-defined isotope data set, indexed by isonam. It has a
// required ten-character name followed by eleven ten-character ACCDNT fields.
std::unique_ptr<TableDescription> dbdefine()
{
    TableBuilder b("DBDEFINE", "Define.dbf", "DBDEFINE");
    b.order(1);
    b.own(required(
        charSpec("DBDEFINE_ISONAM", "ISONAM", "ISONAM", "Name of the user defined isotopic data set.", 10, kTen),
        "Name of data set must be entered!"));
    static const char* const descr[] = {
        "The half-life of the isotope, (days).",
        "The photon energy of the isotope, (MeV).",
        "The cloudshine dose factor for the isotope, (Sv\xB7m^3/Bq\xB7sec).",
        "The dose equivalent for inhalation for the isotope, (Sv/Bq inhaled).",
        "The dose equivalent for ingestion for the isotope, (Sv/Bq ingested).",
        "The food transfer factor for the isotope, (Bq ingested/Bq incorporated in food).",
        "The soil transfer factor for the isotope, (Bq ingested/Bq deposited in food).",
        "The deposition velocity of  aerosol for the isotope, (m/sec).",
        "Numerical designator that assigns an acute pulmonary dose response curve to the isotope.",
        "The one-year inhalation dose to lung for the isotope, (Sv/Bq inhaled).",
        "The one-year inhalation dose to marrow for the isotope, (Sv/Bq inhaled).",
    };
    // Each field takes its description from descr[n - 1]. For n = 11 this gives field ACCDNT11,
    // caption "ACCDNT(11)" and the one-year marrow description.
    for (int n = 1; n <= 11; ++n) {
        std::string num = std::to_string(n);
        b.own(charSpec("DBDEFINE_ACCDNT" + num, "ACCDNT" + num, "ACCDNT(" + num + ")", descr[n - 1], 10, kTen));
    }
    b.index("Define.ntx", "Define", padKey("isonam"), "Define", "isonam");
    return b.done();
}

}  // namespace

// Appends three descriptions in a fixed order: MATERIAL, PACKAGE, then DBDEFINE.
void addPackageTables(Descriptions& out)
{
    out.push_back(material());
    out.push_back(package());
    out.push_back(dbdefine());
}

}  // namespace vldx::tables::detail
