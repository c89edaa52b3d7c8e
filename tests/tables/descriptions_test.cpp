// The 28 table descriptions against the layouts they must produce.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tables/registry.h"
#include "tables/shared_fields.h"

namespace vldx::tables {
namespace {

// Expected facts about one table class, one row per class in kLayouts below;
// EveryTableHasItsLayout compares each member with the matching TableDescription found by `cls`.
struct Layout {
    const char* cls;
    const char* file;
    int fields;
    int recordLength;  // deletion flag included; 0: not stated
    std::vector<const char*> indexFiles;
    // std::nullopt expects the description's sharedMode to be unset, as for PASQTEMP and WHATPATH;
    // true expects it set to true.
    std::optional<bool> shared;
    // In kLayouts this is 1 for exactly the rows that list index files and 0 for the rows with
    // none.
    int order;
    InitForm form;
    // Expected as both the label's caption and its help context; it differs from `cls` only in
    // case or spelling for a few small tables (FORM gives "Form", WHATPATH gives "WhatPath").
    const char* caption;
    // True when the label's description must be empty; false when it must equal the caption.
    bool emptyDescription;
};

// One-letter aliases keep each row of kLayouts on a single line.
const InitForm O = InitForm::Older;
const InitForm N = InitForm::Newer;

// One row per table, 28 in all, matching the count check below. The file name need not follow the
// class name (RIDUDE is Aersol.dbf, DBDEFINE is Define.dbf). Record length is the sum of field
// widths plus the deletion flag: ARATMZ has C2 + C12 + C25 + 3 × C10 = 69, plus 1 gives 70.
const Layout kLayouts[] = {
    {"ARATMZ", "Aratmz.dbf", 6, 70, {"Aratmz.ntx"}, true, 1, O, "ARATMZ", false},
    {"RIDUDE", "Aersol.dbf", 22, 205, {"Aersol.ntx"}, true, 1, O, "RIDUDE", false},
    {"CASETEMP", "Casetemp.dbf", 1, 89, {}, true, 0, O, "CASETEMP", false},
    {"PASQTEMP", "Pasqtemp.dbf", 1, 141, {}, std::nullopt, 0, O, "PASQTEMP", true},
    {"COUNTRY", "Country.dbf", 18, 198, {"Country.ntx"}, true, 1, O, "COUNTRY", false},
    {"DBDEFINE", "Define.dbf", 12, 121, {"Define.ntx"}, true, 1, O, "DBDEFINE", false},
    {"ECONOMIC", "Economic.dbf", 28, 290, {"Economic.ntx"}, true, 1, O, "ECONOMIC", false},
    {"LINK", "Link.dbf", 10, 110, {"Link.ntx"}, true, 1, O, "LINK", false},
    {"MAIN", "Main.dbf", 27, 207, {"Main.ntx"}, true, 1, N, "MAIN", false},
    {"MAINLINK", "Mainlink.dbf", 2, 93, {"Mainlink.ntx"}, true, 1, O, "MAINLINK", false},
    {"MAINNORM", "Mainnorm.dbf", 3, 93, {"Mainnorm.ntx"}, true, 1, O, "MAINNORM", false},
    {"MAINPACK", "Mainpack.dbf", 2, 93, {"Mainpack.ntx"}, true, 1, O, "MAINPACK", true},
    {"MATERIAL", "Material.dbf", 22, 228, {"Material.ntx"}, true, 1, O, "MATERIAL", true},
    {"NORMAL", "Normal.dbf", 28, 290, {"Normal.ntx"}, true, 1, O, "NORMAL", false},
    {"PACKAGE", "Package.dbf", 8, 98, {"Package.ntx"}, true, 1, O, "PACKAGE", false},
    {"DBPARAM", "Param.dbf", 8, 50, {"Param.ntx"}, true, 1, O, "DBPARAM", false},
    {"PASQUILL", "Pasquill.dbf", 6, 41, {"Pasquill.ntx"}, true, 1, O, "PASQUILL", false},
    {"RADIST", "Radist.dbf", 17, 154, {"Radist.ntx"}, true, 1, O, "RADIST", false},
    {"RESP", "Resp.dbf", 22, 205, {"Resp.ntx"}, true, 1, O, "RESP", false},
    {"RFRAC", "Rfrac.dbf", 22, 213, {"Rfrac.ntx"}, true, 1, O, "RFRAC", false},
    {"SEVFRC", "Sevfrc.dbf", 24, 218, {"Sevfrc.ntx", "Sevfrc2.ntx"}, true, 1, N, "SEVFRC", false},
    {"FORM", "Form.dbf", 2, 38, {}, true, 0, O, "Form", false},
    {"IDISP", "Idisp.dbf", 2, 33, {}, true, 0, O, "Idisp", false},
    {"ISOTOPES", "Isotopes.dbf", 1, 11, {"Isotopes.ntx"}, true, 1, O, "Isotopes", false},
    {"IANA", "Iana.dbf", 2, 29, {}, true, 0, O, "Iana", false},
    {"MODE", "Mode.dbf", 2, 48, {}, true, 0, O, "MODE", true},
    {"WHATPATH", "PATH.DBF", 2, 509, {}, std::nullopt, 0, N, "WhatPath", true},
    {"RRWRUNTABLE", "RRWRUNIN.DBF", 39, 3465, {}, true, 0, N, "RRWRUNTABLE", true},
};

TEST(TableDescriptions, EveryTableHasItsLayout)
{
    // Comparing counts first makes a table added to the registry without a row here fail, since
    // the loop below only visits the listed rows.
    ASSERT_EQ(allTables().size(), std::size(kLayouts));
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.cls);
        // findTable gives null for an unknown class, so the ASSERT stops this row before any
        // dereference.
        const TableDescription* d = findTable(l.cls);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->fileName, l.file);
        EXPECT_EQ(static_cast<int>(d->fields.size()), l.fields);
        EXPECT_EQ(d->recordLength(), l.recordLength);
        // ASSERT rather than EXPECT, because the loop below indexes d->indexes by the positions of
        // l.indexFiles.
        ASSERT_EQ(d->indexes.size(), l.indexFiles.size());
        // Order counts: SEVFRC must list Sevfrc.ntx before Sevfrc2.ntx.
        for (size_t i = 0; i < l.indexFiles.size(); ++i) EXPECT_EQ(d->indexes[i].fileName, l.indexFiles[i]);
        EXPECT_EQ(d->sharedMode, l.shared);
        EXPECT_EQ(d->order, l.order);
        EXPECT_EQ(d->initForm, l.form);
        // The label's name is the class name for every table, whatever its caption.
        EXPECT_EQ(d->label.name, l.cls);
        EXPECT_EQ(d->label.caption, l.caption);
        EXPECT_EQ(d->label.helpContext, l.caption);
        EXPECT_EQ(d->label.description, l.emptyDescription ? "" : l.caption);
        // Driver, DBF path and read-only flag are the same for all 28 tables, so they are checked
        // here rather than carried in Layout.
        EXPECT_EQ(d->driver, "DBFNTX");
        EXPECT_EQ(d->dbfPath, "");
        EXPECT_FALSE(d->readOnly);
        // Each field's layout agrees with its specification.
        std::set<std::string> names;
        for (const FieldDescription& f : d->fields) {
            // The checks below read the field through spec, so a field without one stops here
            // rather than crashing.
            ASSERT_NE(f.spec, nullptr);
            EXPECT_EQ(f.symbol, f.spec->symbol);
            EXPECT_EQ(f.type, f.spec->type);
            EXPECT_EQ(f.length, f.spec->length);
            // No field of any table has decimals, numeric ones included.
            EXPECT_EQ(f.decimals, 0);
            // A dBase field name fits in the header's 11-byte name slot with its terminator, so at
            // most 10 characters.
            EXPECT_LE(f.dbfName.size(), 10u);
            // set::insert returns false in .second for a name already seen, so a duplicate DBF
            // name within one table fails and prints that name.
            EXPECT_TRUE(names.insert(f.dbfName).second) << f.dbfName;
        }
    }
}

// Each file's fields in file order: DBF name, type and width ("AERSOL1-20 C10"
// stands for AERSOL1 to AERSOL20). Other programs read the files by these, so
// a changed width or order would shift every field after it. A field read
// under another name than its file gives it is written "SYMBOL=NAME".
TEST(TableDescriptions, FieldsInFileOrderWithTheirNamesTypesAndWidths)
{
    // Each string is expanded into one "SYMBOL NAME TYPEWIDTH" line per field below and compared
    // with the description in order.
    const std::pair<const char*, const char*> layouts[] = {
        {"ARATMZ", "NM C2, ACCNAME C12, DESCRIP C25, ARATMZ1-3 C10"},
        {"RIDUDE", "IDISP N2, NSEV N2, AERSOL1-20 C10"},
        {"CASETEMP", "TEXTFLD C88"},
        {"PASQTEMP", "TEXTFLD C140"},
        {"COUNTRY", "COUNNAME C12, DESCRIP C25, POPDEN1-3 C10, RPD C10, RR C10, RS C10, RU C10, FNOATT C10, "
                    "ITRAIN C10, PKGSIZ1-2 C10, BDF C10, XFARM C10, CULVL C10, BRATE C10, EVAC C10"},
        {"DBDEFINE", "ISONAM C10, ACCDNT1-11 C10"},
        {"ECONOMIC", "ECONNAME C12, DESCRIP C25, NSEV N2, ECONF C10, ONSCST1-4 C10, EMRCST1-20 C10"},
        {"LINK", "LINKNAME C12, DESCRIP C25, LMODE C2, LDIST C10, LSPED C10, LPOPD C10, LVDEN C10, LARAT C10, "
                 "LZONE C10, LTYPE C10"},
        {"MAIN", "TITLE C80, FORM C10, IANA N2, IPSQB N2, PARANAME C12, LCOUNTRY C1, COUNNAME C12, LUSERACC C1, "
                 "ACCNAME C12, NORMLINK C1, NONORLNK N2, TABSPY C10, LECONOMY C1, ECONNAME C12, LEXCLUSE C1, "
                 "PASQNAME C12, PASQKAT C1, PASQPRCA N4, PASQPRCB N3, PASQPRCC N3, PASQPRCD N3, PASQPRCE N3, "
                 "PASQPRCF N3, NORMNAME C12, LUSERAGG C1, LUSERESP C1, LUSERAER C1"},
        {"MAINLINK", "TITLE C80, LINKNAME C12"},
        {"MAINNORM", "TITLE C80, NM C2, DISTKM C10"},
        {"MAINPACK", "TITLE C80, PACKAGE C12"},
        {"MATERIAL", "LABMAT C10, DESCRIP C25, LIBSAV C10, IPCGRP C10, CIPKG C10, IDISP N2, RPCVAL1-8 C10, "
                     "INGVAL1-8 C10"},
        {"NORMAL", "NM C2, DESCRIP C25, FTZNR C10, FTZNS C10, FTZNU C10, VELR C10, VELS C10, VELU C10, CREWNO C10, "
                   "ADSTCW C10, HANDNO C10, STOPTIM C10, MINST C10, TIMZR C10, FMINCL C10, PDST C10, RST C10, "
                   "DTSTOR C10, PDSTOR C10, RSTOR C10, PPV C10, FRSHR C10, FCTST C10, FTLFWY C10, TCNTPR C10, "
                   "TCNTPS C10, TCNTPU C10, NORMNAME C12"},
        {"PACKAGE", "PACKAGE C12, LABMAT C10, DESCRIP C25, PKGSHP C10, TIPKG C10, FRGAMA C10, FRNEUT C10, PKGSIZ C10"},
        {"DBPARAM", "PARANAME C12, DESCRIP C25, IRNKC N2, IUOPT N2, ISEN N2, NRAD N2, NSEV N2, NAREAS N2"},
        {"PASQUILL", "PASQNAME C12, PASQKAT C1, RELHEIGH C5, NAREAS N2, AREADA C10, DFLEV C10"},
        {"RADIST", "NORAD N2, NPOP C1, RADIST1-15 C10"},
        {"RESP", "IDISP N2, NSEV N2, RESP1-20 C10"},
        {"RFRAC", "IPCGRP C10, NSEV N2, RFRAC1-20 C10"},
        {"SEVFRC", "NM C2, NPOP C1, ACCNAME C12, NSEV N2, SEVFRC1-20 C10"},
        {"FORM", "FORM C10, DESCRIP C27"},
        {"IDISP", "IDISP N2, REFTEXT=TEXT C30"},
        {"ISOTOPES", "ISONAM C10"},
        {"IANA", "IANA N2, DESCRIPT C26"},
        {"MODE", "NM C2, DESCRIP C45"},
        {"WHATPATH", "DBFPATH C254, IOPATH C254"},
        {"RRWRUNTABLE", "RI_REPORT C80, RI_LIBRARY C80, RI_MASTER C80, RI_OUTFILE C80, RI_CHKTIME C1, RI_NOESC L1, "
                        "RI_PRINTER C1, RI_BEGPAGE N9, RI_ENDPAGE N9, RI_TEST L1, RI_SCOPE C1, RI_LOSCOPE C250, "
                        "RI_HISCOPE C250, RI_COPIES N3, RI_FILTER C254, RI_QUERY C1, RI_DISPERR L1, RI_STATUS L1, "
                        "RI_MEMO C80, RI_MINDEX C93, RI_ALIAS1-9 C172, RI_WPTR C40, RI_WPORT C40, RI_WTITLE C30, "
                        "RI_PARAM1-6 C60, RI_CRIT C170"},
    };
    // As in the test above, a table missing from this list fails on the count.
    ASSERT_EQ(std::size(layouts), allTables().size());
    for (const auto& [cls, layout] : layouts) {
        SCOPED_TRACE(cls);
        const TableDescription* d = findTable(cls);
        ASSERT_NE(d, nullptr);
        std::vector<std::string> want;
        std::string item;
        std::istringstream items(layout);
        // Splits on commas; the space after each comma is skipped by the >> reads below.
        while (std::getline(items, item, ',')) {
            std::istringstream parts(item);
            std::string name, format;
            // For " AERSOL1-20 C10" this gives name "AERSOL1-20" and format "C10".
            parts >> name >> format;
            std::string symbol = name;
            // "REFTEXT=TEXT" becomes symbol REFTEXT read from the file's field TEXT; without '='
            // symbol and name are the same.
            if (const auto eq = name.find('='); eq != std::string::npos) {
                symbol = name.substr(0, eq);
                name = name.substr(eq + 1);
            }
            const auto dash = name.find('-');
            // A single field, with no range to expand.
            if (dash == std::string::npos) {
                want.push_back(symbol + " " + name + " " + format);
                continue;
            }
            // For "AERSOL1-20": the first digit sits at position 6, so the stem is "AERSOL", the
            // first number is 1 and the last 20, giving AERSOL1 to AERSOL20. A range uses the stem
            // for symbol and name alike, so it ignores any '=' part.
            const auto digits = name.find_first_of("0123456789");
            const std::string stem = name.substr(0, digits);
            const int last = std::stoi(name.substr(dash + 1));
            for (int n = std::stoi(name.substr(digits, dash - digits)); n <= last; ++n)
                want.push_back(stem + std::to_string(n) + " " + stem + std::to_string(n) + " " + format);
        }
        std::vector<std::string> have;
        for (const FieldDescription& f : d->fields) {
            // Any type other than the three letters the lists use becomes '?', which no expected
            // line contains, so it fails the comparison.
            const char type = f.type == xbase::FieldType::Character ? 'C'
                              : f.type == xbase::FieldType::Numeric ? 'N'
                              : f.type == xbase::FieldType::Logical ? 'L'
                                                                    : '?';
            have.push_back(f.symbol + " " + f.dbfName + " " + type + std::to_string(f.length));
        }
        // Comparing whole vectors checks each field's symbol, name, type and width, and also their
        // count and order.
        EXPECT_EQ(have, want);
    }
}

TEST(TableDescriptions, ClassNamesAreFoundWithoutRegardToCase)
{
    // Lookup ignores case, so both spellings give the same description pointer.
    EXPECT_EQ(findTable("aratmz"), findTable("ARATMZ"));
    // The class name and the file name differ in this case: RRWRUNTABLE is kept in RRWRUNIN.DBF.
    EXPECT_EQ(findTable("RrwRunTable")->fileName, "RRWRUNIN.DBF");
    EXPECT_EQ(findTable("NOSUCH"), nullptr);
    EXPECT_EQ(aerosolFileName(), "Aersol.dbf");
}

// Each index entry keeps its key text as stored in the description, and separately the base name
// and key expression used when the index is rebuilt.
TEST(TableDescriptions, IndexKeysAsHeldAndAsRebuilt)
{
    // `entry` is the position in the table's indexes; `held` is the stored key text, `base` and
    // `rebuilt` the base name and key for rebuilding.
    struct Key {
        const char* cls;
        size_t entry;
        std::string held;
        const char* base;
        const char* rebuilt;
    };
    // Most stored keys are the expression padded with spaces to 100 characters: pad("title") is
    // "title" followed by 95 spaces.
    auto pad = [](std::string s) { return s + std::string(100 - s.size(), ' '); };
    // Not every held key is padded (NORMAL, SEVFRC's second, ISOTOPES), ARATMZ holds 89 spaces and
    // no expression, and the rebuilt key may differ in case from the held one.
    const Key keys[] = {
        {"ARATMZ", 0, std::string(89, ' '), "Aratmz", "accname+nm"},
        {"SEVFRC", 0, pad("accname+nm+npop"), "Sevfrc", "accname+nm+npop"},
        {"SEVFRC", 1, "ACCNAME+NM+STR(NSEV,2,0)+NPOP", "Sevfrc2", "accname+nm+Str(Nsev,2,0)+npop"},
        {"RFRAC", 0, pad("ipcgrp+str(nsev,2,0)"), "Rfrac", "ipcgrp+str(nsev,2,0)"},
        {"RESP", 0, pad("str(idisp,2,0)+str(nsev,2,0)"), "Resp", "str(idisp,2,0)+str(nsev,2,0)"},
        {"RADIST", 0, pad("str(norad)+npop"), "Radist", "str(norad)+npop"},
        {"PASQUILL", 0, pad("pasqname+pasqkat"), "Pasquill", "pasqname+pasqkat"},
        {"DBPARAM", 0, pad("paraname"), "Param", "paraname"},
        {"PACKAGE", 0, pad("package"), "Package", "package"},
        {"NORMAL", 0, "NormName+NM", "Normal", "NormName+NM"},
        {"MATERIAL", 0, pad("labmat+ipcgrp"), "Material", "labmat+ipcgrp"},
        {"LINK", 0, pad("linkname"), "Link", "linkname"},
        {"ECONOMIC", 0, pad("econname+str(nsev,2,0)"), "Economic", "econname+str(nsev,2,0)"},
        {"RIDUDE", 0, pad("str(idisp,2,0)+str(nsev,2,0)"), "Aersol", "str(idisp,2,0)+str(nsev,2,0)"},
        {"COUNTRY", 0, pad("counname"), "Country", "counname"},
        {"DBDEFINE", 0, pad("isonam"), "Define", "isonam"},
        {"MAIN", 0, pad("title"), "MAIN", "Title"},
        {"MAINLINK", 0, pad("title+linkname"), "MAINLINK", "Title+Linkname"},
        {"MAINNORM", 0, pad("title+nm"), "MAINNORM", "Title+Nm"},
        {"MAINPACK", 0, pad("title+package"), "MAINPACK", "Title+Package"},
        {"ISOTOPES", 0, "isonam", "", ""},
    };
    int rebuilt = 0;
    for (const Key& k : keys) {
        SCOPED_TRACE(std::string(k.cls) + " " + std::to_string(k.entry));
        // at() throws for an entry past the end of the indexes, where [] would read outside them.
        const IndexEntry& e = findTable(k.cls)->indexes.at(k.entry);
        EXPECT_EQ(e.keyText, k.held);
        EXPECT_EQ(e.reindexBaseName, k.base);
        EXPECT_EQ(e.reindexKey, k.rebuilt);
        // Only the ISOTOPES index declares a directory; every other entry's is empty.
        EXPECT_EQ(e.declaredDirectory, std::string(k.cls) == "ISOTOPES" ? "C:\\VLDX\\" : "");
        rebuilt += e.reindexKey.empty() ? 0 : 1;
    }
    // 21 keys are listed and only ISOTOPES has no rebuild key, so 20 carry one.
    EXPECT_EQ(rebuilt, 20);
}

// The fields the keys use, in the order they first appear over all indexes:
// function names and lengths in an expression name no field.
TEST(TableDescriptions, KeyFieldsAreTheFieldsTheIndexKeysUse)
{
    // SEVFRC's first key yields ACCNAME, NM and NPOP, and its second key adds only NSEV; "str" and
    // the "2,0" of str(nsev,2,0) are not fields.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"SEVFRC", {"ACCNAME", "NM", "NPOP", "NSEV"}},
        {"RADIST", {"NORAD", "NPOP"}},
        {"RESP", {"IDISP", "NSEV"}},
        {"LINK", {"LINKNAME"}},
        {"ARATMZ", {"ACCNAME", "NM"}},
        {"NORMAL", {"NORMNAME", "NM"}},
    };
    for (const auto& [cls, expected] : cases) {
        SCOPED_TRACE(cls);
        std::vector<std::string> symbols;
        // keyFields() gives pointers into the description's fields, and the test compares their
        // symbols.
        for (const FieldDescription* f : findTable(cls)->keyFields()) symbols.push_back(f->symbol);
        EXPECT_EQ(symbols, expected);
    }
}

// A field spec used in several tables must be one object, so pointers are compared rather than the
// texts.
TEST(TableDescriptions, SharedSpecificationsAreOneValue)
{
    struct Use {
        const FieldSpec* spec;
        std::vector<std::pair<const char*, int>> at;  // table, 1-based position
    };
    const Use uses[] = {
        {&ARATMZ_NM, {{"ARATMZ", 1}, {"SEVFRC", 1}, {"NORMAL", 1}}},
        {&AERSOL_IDISP, {{"RIDUDE", 1}, {"RESP", 1}, {"MATERIAL", 6}}},
        {&VIRIVI_ZADU, {{"RIDUDE", 2}, {"RESP", 2}, {"RFRAC", 2}, {"SEVFRC", 4}, {"ECONOMIC", 3}, {"DBPARAM", 7}}},
        {&ARATMZ_DESCRIP,
         {{"ARATMZ", 3},
          {"COUNTRY", 2},
          {"ECONOMIC", 2},
          {"LINK", 2},
          {"NORMAL", 2},
          {"DBPARAM", 2},
          {"MATERIAL", 2},
          {"PACKAGE", 3}}},
        {&NORMAL_NORMNAME, {{"NORMAL", 28}, {"MAIN", 24}}},
        {&DBPARAM_NAREAS, {{"DBPARAM", 8}, {"PASQUILL", 4}}},
        {&RFRAC_IPCGRP, {{"RFRAC", 1}, {"MATERIAL", 4}}},
        {&RADIST_NPOP, {{"RADIST", 2}, {"SEVFRC", 2}}},
        {&MATERIAL_LABMAT, {{"MATERIAL", 1}, {"PACKAGE", 2}}},
    };
    for (const Use& u : uses)
        for (auto [cls, pos] : u.at) {
            SCOPED_TRACE(std::string(cls) + " " + u.spec->className);
            // Positions are 1-based as written above; at() makes an out-of-range position throw
            // rather than read past the fields.
            EXPECT_EQ(findTable(cls)->fields.at(static_cast<size_t>(pos - 1)).spec, u.spec);
        }
    // Spec lookup by class name ignores case, like findTable.
    EXPECT_EQ(findFieldSpec("aersol_idisp"), &AERSOL_IDISP);
    // Fields of the same name that keep classes of their own.
    EXPECT_NE(findTable("MAINNORM")->findField("NM")->spec, &ARATMZ_NM);
    EXPECT_NE(findTable("MODE")->findField("DESCRIP")->spec, &ARATMZ_DESCRIP);
    EXPECT_NE(findTable("IDISP")->findField("IDISP")->spec, &AERSOL_IDISP);
}

// Captions, descriptions, help contexts and pictures are compared as exact bytes, spelling, double
// spaces, trailing spaces and the single bytes above 127 included.
TEST(TableDescriptions, LabelTextsKeptByteForByte)
{
    struct Text {
        const char* spec;
        std::string caption, description, help, picture;
    };
    // Help contexts are mostly the spec's class name, though a few use other spellings
    // (Idisp_RefText, WhatPath_DBFPATH); the pictures are ten "!", "@!", "!" or empty.
    const Text texts[] = {
        {"AERSOL_AERSOL1", "RIDUDE-Sev.Cat:1",
         "Fraction of the material in the IDISP group released in areosol form in an accident "
         "with sev. cat. 1.",
         "AERSOL_AERSOL2", "!!!!!!!!!!"},
        {"AERSOL_AERSOL20", "RIDUDE-Sev.Cat:20",
         "Fraction of the material in the IDISP group released in areosol form in an accident "
         "with sev. cat. 20.",
         "AERSOL_AERSOL20", "!!!!!!!!!!"},
        {"PASQUILL_AREADA", "AREADA", "The dispersal accident isopleth area, (m\xB2)", "PASQUILL_AREADA", "!!!!!!!!!!"},
        {"DBDEFINE_ACCDNT3", "ACCDNT(3)", "The cloudshine dose factor for the isotope, (Sv\xB7m^3/Bq\xB7sec).",
         "DBDEFINE_ACCDNT3", "!!!!!!!!!!"},
        {"DBDEFINE_ACCDNT8", "ACCDNT(8)", "The deposition velocity of  aerosol for the isotope, (m/sec).",
         "DBDEFINE_ACCDNT8", "!!!!!!!!!!"},
        {"NORMAL_PDST", "PDST", "The number of persons exposed during stops, (persons). ", "NORMAL_PDST", "!!!!!!!!!!"},
        {"COUNTRY_EVAC", "EVACUATION", "Evacution time (days)", "COUNTRY_EVAC", "!!!!!!!!!!"},
        // Its picture is the ten "!" of the other 24 parameters, not a stored label.
        {"NORMAL_FTZNR", "FTZNR", "Fraction of travel in rural zones.", "NORMAL_FTZNR", "!!!!!!!!!!"},
        {"MATERIAL_RPCVAL3", "RCPVAL(3)",
         "The conversion factor for this isotope for the dose to gonads '1-year', (Sv/Bq "
         "inhaled/Bq released).",
         "MATERIAL_RPCVAL3", "!!!!!!!!!!"},
        {"MATERIAL_INGVAL3", "INGVAL(3)",
         "Rems/Ci ingested for this isotope that gives dose to gonads, (Sv/Bq ingested).", "MATERIAL_INGVAL3",
         "!!!!!!!!!!"},
        {"SEVFRC_ACCNAME", "Name", "Name of this accident data set", "SEVFRC_ACCNAME", "@!"},
        {"IDISP_REFTEXT", "Reftext", "", "Idisp_RefText", ""},
        {"WHATPATH_DBFPATH", "Dbfpath", "", "WhatPath_DBFPATH", ""},
        {"CASETEMP_TEXTFLD", "", "", "CASETEMP_TEXTFLD", ""},
        {"RRWRUNIN_RI_BEGPAGE", "Ri Begpage", "", "RRWRUNIN_RI_BEGPAGE", ""},
        {"MAINNORM_DISTKM", "Distkm", "", "MAINNORM_DISTKM", ""},
        {"MAIN_PASQKAT", "Pasqkat", "Category used in User-defined data set", "MAIN_PASQKAT", "!"},
        {"ECONOMIC_EMRCST12", "EMRCST-Sev.Cat:12",
         "The emergency clean-up cost for severity category 12, (U.S. dollars).", "ECONOMIC_EMRCST12", "!!!!!!!!!!"},
        {"RESP_RESP7", "RESP-Sev.Cat:7",
         "The fraction of aerosolized material for this dispersibility group that is respirable "
         "in an accident of severity category 7.",
         "RESP_RESP7", "!!!!!!!!!!"},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.spec);
        // Found by spec class name, not by table, so the same text is checked wherever the spec is
        // used.
        const FieldSpec* s = findFieldSpec(t.spec);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->caption, t.caption);
        EXPECT_EQ(s->description, t.description);
        EXPECT_EQ(s->helpContext, t.help);
        EXPECT_EQ(s->picture, t.picture);
    }
}

TEST(TableDescriptions, ChecksSitOnThirteenRequiredAndThreeRangedFieldsAndNoStoredLabel)
{
    // Sets of class names, so a spec shared by several tables counts once.
    std::set<std::string> required, ranged, validated;
    for (const TableDescription* d : allTables())
        for (const FieldDescription& f : d->fields) {
            if (f.spec->required) required.insert(f.spec->className);
            if (f.spec->hasRange()) ranged.insert(f.spec->className);
            if (f.spec->validation) validated.insert(f.spec->className);
            // No spec in any table sets a minimum length.
            EXPECT_EQ(f.spec->minLength, -1);
            // The concatenation is empty only when both stored labels are empty.
            EXPECT_EQ(f.spec->storedLabel1 + f.spec->storedLabel2, "") << f.spec->className;
        }
    // Thirteen specs are required; only AERSOL_IDISP is both required and ranged.
    EXPECT_EQ(required, (std::set<std::string>{"ARATMZ_ACCNAME", "AERSOL_IDISP", "COUNTRY_COUNNAME", "DBDEFINE_ISONAM",
                                               "ECONOMIC_ECONNAME", "LINK_LINKNAME", "PASQUILL_PASQNAME",
                                               "DBPARAM_PARANAME", "LINK_LMODE", "MATERIAL_LABMAT", "MATERIAL_LIBSAV",
                                               "PACKAGE_PACKAGE", "RFRAC_IPCGRP"}));
    EXPECT_EQ(ranged, (std::set<std::string>{"AERSOL_IDISP", "DBPARAM_NAREAS", "DBPARAM_NRAD"}));
    // Only LINK_LMODE carries a validation.
    EXPECT_EQ(validated, (std::set<std::string>{"LINK_LMODE"}));
}

}  // namespace
}  // namespace vldx::tables
