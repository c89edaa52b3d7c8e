// The case table, its three child tables, the two text tables and the
// directory-settings table.

#include "tables/shared_fields.h"
#include "tables/table_builder.h"

namespace vldx::tables::detail {

namespace {

// MAIN is the case table, indexed by its title. The lambdas c and n add own character or numeric
// specs whose class is "MAIN_" plus the field name. For example, c("TITLE", 80, ...) gives class
// MAIN_TITLE, field TITLE, length 80 and no picture.
std::unique_ptr<TableDescription> mainTable()
{
    TableBuilder b("MAIN", "Main.dbf", "MAIN");
    b.order(1).newerInit();
    auto c = [&](const char* f, int len, const char* caption, const char* descr, const char* picture = "") {
        b.own(charSpec(std::string("MAIN_") + f, f, caption, descr, len, picture));
    };
    auto n = [&](const char* f, int len, const char* caption, const char* descr) {
        b.own(numSpec(std::string("MAIN_") + f, f, caption, descr, len));
    };
    c("TITLE", 80, "Title", "Title of Case");
    c("FORM", 10, "Form: of calculation", "Form of calculation");
    n("IANA", 2, "IANA", "Analysis flag.");
    n("IPSQB", 2, "IPSQB", "Dispersal accident flag.");
    // Only PARANAME, TABSPY and PASQKAT get pictures, each as wide as its field.
    c("PARANAME", 12, "Parameter set", "Name of parameter set", "!!!!!!!!!!!!");
    // The one-character L... and NORMLINK fields carry flags and have an empty description.
    c("LCOUNTRY", 1, "Country specific data", "");
    c("COUNNAME", 12, "Counname", "Name of User-defined Country specific data set");
    c("LUSERACC", 1, "Luseracc", "");
    c("ACCNAME", 12, "Accname", "Name of User-defined Accident data set");
    c("NORMLINK", 1, "Normlink", "");
    n("NONORLNK", 2, "Nonorlnk", "");
    c("TABSPY", 10, "Tabspy", "Number of Shipments", "!!!!!!!!!!");
    c("LECONOMY", 1, "Leconomy", "");
    c("ECONNAME", 12, "Econname", "Name of User-defined Economy data set");
    c("LEXCLUSE", 1, "Lexcluse", "");
    c("PASQNAME", 12, "Pasqname", "Name of User-defined data set");
    c("PASQKAT", 1, "Pasqkat", "Category used in User-defined data set", "!");
    // PASQPRCA is four wide and PASQPRCB to PASQPRCF are three wide.
    n("PASQPRCA", 4, "Pasqprca", "Probability of occurency in %");
    n("PASQPRCB", 3, "Pasqprcb", "");
    n("PASQPRCC", 3, "Pasqprcc", "");
    n("PASQPRCD", 3, "Pasqprcd", "");
    n("PASQPRCE", 3, "Pasqprce", "");
    n("PASQPRCF", 3, "Pasqprcf", "");
    // NORMNAME reuses the shared NORMAL_NORMNAME spec instead of a MAIN_ class of its own.
    b.field(NORMAL_NORMNAME);
    c("LUSERAGG", 1, "Luseragg", "");
    c("LUSERESP", 1, "Luseresp", "");
    c("LUSERAER", 1, "Luseraer", "");
    b.index("Main.ntx", "Main", padKey("title"), "MAIN", "Title");
    return b.done();
}

// A child table: the case title, then its own fields, all character fields
// without description.
std::unique_ptr<TableDescription> childTable(const char* cls, const char* file, bool emptyDescr,
                                             std::vector<std::pair<const char*, int>> fields, const char* key,
                                             const char* reindexKey)
{
    TableBuilder b(cls, file, cls, emptyDescr);
    b.order(1);
    auto spec = [&](const char* f, int len) {
        // The caption keeps the first letter and lowercases the rest; only the letters A to Z
        // change, by adding 32. So "LINKNAME" gives "Linkname" and "DISTKM" gives "Distkm", while
        // digits and "_" stay as they are.
        std::string caption = std::string(1, f[0]) + std::string(f + 1);
        for (size_t i = 1; i < caption.size(); ++i)
            if (caption[i] >= 'A' && caption[i] <= 'Z') caption[i] = static_cast<char>(caption[i] + 32);
        // Class names join the table class and the field name, for example MAINNORM_NM.
        b.own(charSpec(std::string(cls) + "_" + f, f, caption, "", len));
    };
    // Every child record starts with the 80-character case title, which leads each child's index
    // key, so a case's children sort together.
    spec("TITLE", 80);
    for (auto [f, len] : fields) spec(f, len);
    // The index name comes from the table file by dropping its last four characters (the ".dbf")
    // and adding ".ntx". "Mainlink.dbf" gives "Mainlink.ntx" with base name "Mainlink". This
    // relies on the file name ending in a four-character extension.
    std::string ntx = std::string(file).substr(0, std::string(file).size() - 4) + ".ntx";
    b.index(ntx, ntx.substr(0, ntx.size() - 4), padKey(key), cls, reindexKey);
    return b.done();
}

// A text table has one TEXTFLD field of the given width and no order or index. `shared` goes to
// sharedMode unchanged, including nullopt.
std::unique_ptr<TableDescription> textTable(const char* cls, const char* file, int width, const char* caption,
                                            std::optional<bool> shared, bool emptyDescr)
{
    TableBuilder b(cls, file, cls, emptyDescr);
    b.sharedMode(shared);
    b.own(charSpec(std::string(cls) + "_TEXTFLD", "TEXTFLD", caption, "", width));
    return b.done();
}

// WHATPATH keeps the two directory paths in 254-character fields. Its table class is "WhatPath",
// and each field has an explicit help context.
std::unique_ptr<TableDescription> whatPath()
{
    TableBuilder b("WHATPATH", "PATH.DBF", "WhatPath", true);
    b.sharedMode(std::nullopt).newerInit();
    b.own(charSpec("WHATPATH_DBFPATH", "DBFPATH", "Dbfpath", "", 254, "", "WhatPath_DBFPATH"));
    b.own(charSpec("WHATPATH_IOPATH", "IOPATH", "Iopath", "", 254, "", "WhatPath_IOPATH"));
    return b.done();
}

}  // namespace

// Appends seven descriptions: MAIN, its three child tables (MAINLINK, MAINNORM, MAINPACK), the two
// text tables and WHATPATH.
void addFoundationTables(Descriptions& out)
{
    out.push_back(mainTable());
    out.push_back(
        childTable("MAINLINK", "Mainlink.dbf", false, {{"LINKNAME", 12}}, "title+linkname", "Title+Linkname"));
    out.push_back(childTable("MAINNORM", "Mainnorm.dbf", false, {{"NM", 2}, {"DISTKM", 10}}, "title+nm", "Title+Nm"));
    out.push_back(childTable("MAINPACK", "Mainpack.dbf", true, {{"PACKAGE", 12}}, "title+package", "Title+Package"));
    // CASETEMP is 88 wide with a shared mode of true. PASQTEMP is 140 wide with no shared mode
    // given and an empty description.
    out.push_back(textTable("CASETEMP", "Casetemp.dbf", 88, "", true, false));
    out.push_back(textTable("PASQTEMP", "Pasqtemp.dbf", 140, "Textfld", std::nullopt, true));
    out.push_back(whatPath());
}

}  // namespace vldx::tables::detail
