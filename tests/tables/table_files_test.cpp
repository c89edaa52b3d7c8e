// Every table file and index file as the program makes them (the example
// database and the case table's template, which the build writes with the
// program's own code), byte for byte where other xBase programs read them:
// the table header's field descriptors, each index header's key expression
// and key size, and the order the keys stand in. The tables another xBase
// engine wrote with the same layouts open through the program's servers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/files.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "table_fixture.h"
#include "tables/registry.h"
#include "tables/table_server.h"

namespace vldx::tables {
namespace {

// Root of the program's files; every path in kFiles and the example tables resolves under it, and
// its value is a macro the build defines.
const std::string kProgramDir = VLDX_TEST_PROGRAM_DIR;

// Reads the whole file as raw bytes; a path that cannot be opened gives an empty string, which the
// size assertions below then catch.
std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

unsigned u16(const std::string& b, std::size_t at)
{
    // Little-endian 16-bit value at offset `at`: the low byte first, then the next byte shifted up
    // by 8; both bytes must lie inside `b`, and nothing checks that they do.
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}

// "NM C2, NSEV N2" with "SEVFRC1-20 C10" for SEVFRC1 to SEVFRC20, as
// (name, type, length) in order.
std::vector<std::tuple<std::string, char, int>> fieldsOf(const std::string& layout)
{
    std::vector<std::tuple<std::string, char, int>> out;
    std::istringstream items(layout);
    std::string item;
    while (std::getline(items, item, ',')) {
        std::istringstream parts(item);
        std::string name, format;
        // The >> reads skip the blank after each comma, so " NM C2" gives name NM and format C2;
        // the type is the format's first letter and the length is the digits after it, so C254
        // gives 'C' and 254.
        parts >> name >> format;
        const char type = format[0];
        const int length = std::stoi(format.substr(1));
        const auto dash = name.find('-');
        if (dash == std::string::npos) {
            out.emplace_back(name, type, length);
            continue;
        }
        // A ranged name such as RI_ALIAS1-9 splits at its first digit into the prefix RI_ALIAS,
        // the first number 1 (the digits before the dash) and the last number 9, giving RI_ALIAS1
        // to RI_ALIAS9, all with the same type and length.
        const auto digits = name.find_first_of("0123456789");
        for (int n = std::stoi(name.substr(digits, dash - digits)); n <= std::stoi(name.substr(dash + 1)); ++n)
            out.emplace_back(name.substr(0, digits) + std::to_string(n), type, length);
    }
    return out;
}

// One index beside a table: its file name, the key expression text expected in its header, and
// keySize, the total key width; for example, Title+Linkname is 80+12 = 92.
struct IndexFile {
    const char* file;
    const char* key;  // as the reindex command builds it
    int keySize;
};

// One table file: cls is the class name given to findTable, layout is the compact field list that
// fieldsOf expands, and indexes are checked in list order, the i-th as order i+1.
struct TableFile {
    const char* cls;
    const char* path;  // under the program directory
    const char* layout;
    std::vector<IndexFile> indexes;
};

// Each keySize matches the widths of its key's fields; for example, accname+nm is 12+2 = 14, and
// str(norad)+npop is 2+1 = 3 because STR without a length takes the field's width of 2.
const TableFile kFiles[] = {
    {"WHATPATH", "PATH.DBF", "DBFPATH C254, IOPATH C254", {}},
    {"MAIN",
     "Example/Main.dbf",
     "TITLE C80, FORM C10, IANA N2, IPSQB N2, PARANAME C12, LCOUNTRY C1, COUNNAME C12, LUSERACC C1, ACCNAME C12, "
     "NORMLINK C1, NONORLNK N2, TABSPY C10, LECONOMY C1, ECONNAME C12, LEXCLUSE C1, PASQNAME C12, PASQKAT C1, "
     "PASQPRCA N4, PASQPRCB N3, PASQPRCC N3, PASQPRCD N3, PASQPRCE N3, PASQPRCF N3, NORMNAME C12, LUSERAGG C1, "
     "LUSERESP C1, LUSERAER C1",
     {{"Main.ntx", "Title", 80}}},
    {"MAIN",
     "Resource/MAIN.DBF",
     "TITLE C80, FORM C10, IANA N2, IPSQB N2, PARANAME C12, LCOUNTRY C1, COUNNAME C12, LUSERACC C1, ACCNAME C12, "
     "NORMLINK C1, NONORLNK N2, TABSPY C10, LECONOMY C1, ECONNAME C12, LEXCLUSE C1, PASQNAME C12, PASQKAT C1, "
     "PASQPRCA N4, PASQPRCB N3, PASQPRCC N3, PASQPRCD N3, PASQPRCE N3, PASQPRCF N3, NORMNAME C12, LUSERAGG C1, "
     "LUSERESP C1, LUSERAER C1",
     {}},
    {"MAINLINK", "Example/Mainlink.dbf", "TITLE C80, LINKNAME C12", {{"Mainlink.ntx", "Title+Linkname", 92}}},
    {"MAINNORM", "Example/Mainnorm.dbf", "TITLE C80, NM C2, DISTKM C10", {{"Mainnorm.ntx", "Title+Nm", 82}}},
    {"MAINPACK", "Example/Mainpack.dbf", "TITLE C80, PACKAGE C12", {{"Mainpack.ntx", "Title+Package", 92}}},
    {"CASETEMP", "Example/Casetemp.dbf", "TEXTFLD C88", {}},
    {"PASQTEMP", "Example/Pasqtemp.dbf", "TEXTFLD C140", {}},
    {"FORM", "Example/Form.dbf", "FORM C10, DESCRIP C27", {}},
    {"MODE", "Example/Mode.dbf", "NM C2, DESCRIP C45", {}},
    {"IDISP", "Example/Idisp.dbf", "IDISP N2, TEXT C30", {}},
    {"ISOTOPES", "Example/Isotopes.dbf", "ISONAM C10", {}},
    {"IANA", "Example/Iana.dbf", "IANA N2, DESCRIPT C26", {}},
    {"RRWRUNTABLE",
     "RRWRUNIN.DBF",
     "RI_REPORT C80, RI_LIBRARY C80, RI_MASTER C80, RI_OUTFILE C80, RI_CHKTIME C1, RI_NOESC L1, RI_PRINTER C1, "
     "RI_BEGPAGE N9, RI_ENDPAGE N9, RI_TEST L1, RI_SCOPE C1, RI_LOSCOPE C250, RI_HISCOPE C250, RI_COPIES N3, "
     "RI_FILTER C254, RI_QUERY C1, RI_DISPERR L1, RI_STATUS L1, RI_MEMO C80, RI_MINDEX C93, RI_ALIAS1-9 C172, "
     "RI_WPTR C40, RI_WPORT C40, RI_WTITLE C30, RI_PARAM1-6 C60, RI_CRIT C170",
     {}},
    {"ARATMZ",
     "Example/Aratmz.dbf",
     "NM C2, ACCNAME C12, DESCRIP C25, ARATMZ1-3 C10",
     {{"Aratmz.ntx", "accname+nm", 14}}},
    {"PASQUILL",
     "Example/Pasquill.dbf",
     "PASQNAME C12, PASQKAT C1, RELHEIGH C5, NAREAS N2, AREADA C10, DFLEV C10",
     {{"Pasquill.ntx", "pasqname+pasqkat", 13}}},
    {"RADIST", "Example/Radist.dbf", "NORAD N2, NPOP C1, RADIST1-15 C10", {{"Radist.ntx", "str(norad)+npop", 3}}},
    {"SEVFRC",
     "Example/Sevfrc.dbf",
     "NM C2, NPOP C1, ACCNAME C12, NSEV N2, SEVFRC1-20 C10",
     {{"Sevfrc.ntx", "accname+nm+npop", 15}, {"Sevfrc2.ntx", "accname+nm+Str(Nsev,2,0)+npop", 17}}},
    {"DBPARAM",
     "Example/Param.dbf",
     "PARANAME C12, DESCRIP C25, IRNKC N2, IUOPT N2, ISEN N2, NRAD N2, NSEV N2, NAREAS N2",
     {{"Param.ntx", "paraname", 12}}},
    {"LINK",
     "Example/Link.dbf",
     "LINKNAME C12, DESCRIP C25, LMODE C2, LDIST C10, LSPED C10, LPOPD C10, LVDEN C10, LARAT C10, LZONE C10, "
     "LTYPE C10",
     {{"Link.ntx", "linkname", 12}}},
    {"NORMAL",
     "Example/Normal.dbf",
     "NM C2, DESCRIP C25, FTZNR C10, FTZNS C10, FTZNU C10, VELR C10, VELS C10, VELU C10, CREWNO C10, ADSTCW C10, "
     "HANDNO C10, STOPTIM C10, MINST C10, TIMZR C10, FMINCL C10, PDST C10, RST C10, DTSTOR C10, PDSTOR C10, "
     "RSTOR C10, PPV C10, FRSHR C10, FCTST C10, FTLFWY C10, TCNTPR C10, TCNTPS C10, TCNTPU C10, NORMNAME C12",
     {{"Normal.ntx", "NormName+NM", 14}}},
    {"COUNTRY",
     "Example/Country.dbf",
     "COUNNAME C12, DESCRIP C25, POPDEN1-3 C10, RPD C10, RR C10, RS C10, RU C10, FNOATT C10, ITRAIN C10, "
     "PKGSIZ1-2 C10, BDF C10, XFARM C10, CULVL C10, BRATE C10, EVAC C10",
     {{"Country.ntx", "counname", 12}}},
    {"ECONOMIC",
     "Example/Economic.dbf",
     "ECONNAME C12, DESCRIP C25, NSEV N2, ECONF C10, ONSCST1-4 C10, EMRCST1-20 C10",
     {{"Economic.ntx", "econname+str(nsev,2,0)", 14}}},
    {"MATERIAL",
     "Example/Material.dbf",
     "LABMAT C10, DESCRIP C25, LIBSAV C10, IPCGRP C10, CIPKG C10, IDISP N2, RPCVAL1-8 C10, INGVAL1-8 C10",
     {{"Material.ntx", "labmat+ipcgrp", 20}}},
    {"PACKAGE",
     "Example/Package.dbf",
     "PACKAGE C12, LABMAT C10, DESCRIP C25, PKGSHP C10, TIPKG C10, FRGAMA C10, FRNEUT C10, PKGSIZ C10",
     {{"Package.ntx", "package", 12}}},
    {"DBDEFINE", "Example/Define.dbf", "ISONAM C10, ACCDNT1-11 C10", {{"Define.ntx", "isonam", 10}}},
    {"RFRAC", "Example/Rfrac.dbf", "IPCGRP C10, NSEV N2, RFRAC1-20 C10", {{"Rfrac.ntx", "ipcgrp+str(nsev,2,0)", 12}}},
    {"RIDUDE",
     "Example/Aersol.dbf",
     "IDISP N2, NSEV N2, AERSOL1-20 C10",
     {{"Aersol.ntx", "str(idisp,2,0)+str(nsev,2,0)", 4}}},
    {"RESP", "Example/Resp.dbf", "IDISP N2, NSEV N2, RESP1-20 C10", {{"Resp.ntx", "str(idisp,2,0)+str(nsev,2,0)", 4}}},
};

// The key the test itself makes of the current record: fields as stored,
// STR(field[,len[,dec]]) right-aligned, without a length in the field's width.
std::string keyOf(const TableServer& t, const std::string& expression)
{
    std::string key;
    // The expression is upper-cased so that field names and STR( match however the key was
    // written, and it is split into terms at each +.
    std::istringstream terms(text::upper1252(expression));
    std::string term;
    while (std::getline(terms, term, '+')) {
        if (term.rfind("STR(", 0) != 0) {
            // A plain field term adds its stored text, padding included, found through its file
            // field position.
            key += t.getStringAt(t.filePos(term));
            continue;
        }
        // Strips STR( and the closing parenthesis, so STR(NSEV,2,0) leaves NSEV,2,0.
        std::istringstream args(term.substr(4, term.size() - 5));
        // The defaults survive when a getline finds nothing left, so STR(NORAD) keeps length "0"
        // and decimals "0".
        std::string name, length = "0", decimals = "0";
        std::getline(args, name, ',');
        std::getline(args, length, ',');
        std::getline(args, decimals, ',');
        const int pos = t.filePos(name);
        // Length 0 means the field's own width, so STR(NORAD) on an N2 field formats to width 2.
        const int width = length == "0" ? t.fileField(pos).length : std::stoi(length);
        key += numbers::str(t.getNumber(name), width, std::stoi(decimals));
    }
    return key;
}

TEST(TableFiles, LayoutsAndIndexesAsThePartsGiveThemByteForByte)
{
    // The registry has one class per table, and MAIN appears twice here, so kFiles must have
    // exactly one entry more than allTables.
    ASSERT_EQ(std::size(kFiles), allTables().size() + 1);  // MAIN twice: the table and its template
    for (const TableFile& f : kFiles) {
        SCOPED_TRACE(f.path);
        // When find resolves nothing, the literal path is read instead; a missing file then yields
        // no bytes and fails the size check.
        const std::string path = files::find(kProgramDir + "/" + f.path).value_or(kProgramDir + "/" + f.path);
        const std::string dbf = bytesOf(path);
        const auto fields = fieldsOf(f.layout);
        // The header is 32 bytes, followed by one 32-byte descriptor per field and then the 0x0D
        // terminator and one more byte; for example, Form.dbf with 2 fields needs at least 98
        // bytes.
        ASSERT_GE(dbf.size(), 32 + 32 * fields.size() + 2);
        EXPECT_EQ(dbf[0], 0x03);
        // Bytes 8-9 hold the header length, which is the same 32 + 32·n + 2 sum.
        EXPECT_EQ(u16(dbf, 8), 32 + 32 * fields.size() + 2);
        // Starts at 1 for the deletion flag that each record carries before its fields.
        int recordLength = 1;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const auto& [name, type, length] = fields[i];
            // The whole 32-byte descriptor is compared, so every byte other than the zero-padded
            // name, the type at 11 and the length at 16 must be zero; that includes the decimals
            // at 17, since every numeric field here has none.
            std::string want(32, '\0');
            want.replace(0, name.size(), name);
            want[11] = type;
            want[16] = static_cast<char>(length);
            EXPECT_EQ(dbf.substr(32 + 32 * i, 32), want) << name;
            recordLength += length;
        }
        // Bytes 10-11 hold the record length; for Form.dbf, that is 1+10+27 = 38.
        EXPECT_EQ(u16(dbf, 10), recordLength);
        // The descriptors end with 0x0D followed by a zero byte.
        EXPECT_EQ(dbf.substr(32 + 32 * fields.size(), 2), std::string("\x0D\x00", 2));

        const TableDescription* d = findTable(f.cls);
        for (std::size_t i = 0; i < f.indexes.size(); ++i) {
            const IndexFile& x = f.indexes[i];
            SCOPED_TRACE(x.file);
            // Each index is read from the table's own directory.
            const std::string ntx = bytesOf(files::directoryOf(path) + "/" + x.file);
            ASSERT_GE(ntx.size(), 1024u);
            EXPECT_EQ(u16(ntx, 0), 6u);
            // Offset 12 holds keySize+8 and offset 14 holds the key size itself; for Main.ntx,
            // those are 88 and 80.
            EXPECT_EQ(u16(ntx, 12), static_cast<unsigned>(x.keySize + 8));
            EXPECT_EQ(u16(ntx, 14), static_cast<unsigned>(x.keySize));
            // Integer division of 1022 by keySize+10, minus one, then rounded down to even by
            // clearing bit 0; keySize 80 gives 11, then 10, and keySize 12 gives 46, then 45, then
            // 44. Offset 20 holds half of the result.
            const unsigned most = ((1022 / (x.keySize + 10)) - 1) & ~1u;
            EXPECT_EQ(u16(ntx, 18), most);
            EXPECT_EQ(u16(ntx, 20), most / 2);
            // The key expression text starts at offset 22 and runs to the first zero byte; it must
            // match exactly, case included.
            EXPECT_EQ(ntx.substr(22, ntx.find('\0', 22) - 22), x.key);
            // The order the program walks: keys ascending, equal keys by record.
            ServerOptions readOnly;
            readOnly.file = path;
            readOnly.readOnly = true;
            // Opened read-only on the same path whose bytes were just checked.
            TableServer t(*d, readOnly);
            ASSERT_TRUE(t.isOpen()) << t.status().toString();
            // Order i+1 is expected to be the i-th listed index, so kFiles must list indexes in
            // the class's declared order.
            ASSERT_TRUE(t.setOrder(static_cast<int>(i) + 1));
            std::string last;
            std::uint32_t lastRecno = 0, seen = 0;
            ASSERT_TRUE(t.walk([&] {
                // The key is rebuilt from the record's fields by keyOf, not read from the index.
                const std::string key = keyOf(t, x.key);
                // Each key must exceed the previous one, or equal it with a higher record number;
                // the first record is compared against the empty string, which any nonempty key
                // exceeds.
                EXPECT_TRUE(last < key || (last == key && lastRecno < t.recNo())) << key;
                last = key;
                lastRecno = t.recNo();
                // Counts the record; the result stays true unless the count wraps to zero.
                return ++seen != 0;
            }));
            // The walk must have visited as many records as the table holds.
            EXPECT_EQ(seen, t.recCount());
        }
    }
}

// Tables and indexes another xBase engine wrote with these layouts (three of
// them with the first fields only) open through the program's servers with
// every field they have and every index, their descriptors the program's own.
TEST(TableFiles, AnotherEnginesTablesOfTheSameLayoutOpen)
{
    // Each class is paired with the files another engine wrote: the table first, then its index
    // files, all copied from the fixtures directory.
    const std::pair<const char*, std::vector<const char*>> written[] = {
        {"ARATMZ", {"ARATMZ.DBF", "Aratmz.ntx"}},       {"SEVFRC", {"SEVFRC.DBF", "Sevfrc.ntx", "Sevfrc2.ntx"}},
        {"RIDUDE", {"AERSOL.DBF", "Aersol.ntx"}},       {"RADIST", {"RADIST.DBF", "Radist.ntx"}},
        {"PASQUILL", {"PASQUILL.DBF", "Pasquill.ntx"}}, {"LINK", {"LINK.DBF", "Link.ntx"}},
    };
    for (const auto& [cls, names] : written) {
        SCOPED_TRACE(cls);
        // A fresh temporary directory per class, so only that class's copied files sit beside the
        // table.
        vldx::testing::TempDir db;
        for (const char* name : names)
            std::filesystem::copy_file(std::string(VLDX_FIXTURES_DIR) + "/" + name, db.path() + "/" + name);
        // findTable's result is dereferenced directly, so every class listed must be registered.
        const TableDescription& d = *findTable(cls);
        ServerOptions there;
        there.file = db.path() + "/" + names[0];
        there.readOnly = true;
        TableServer t(d, there);
        ASSERT_TRUE(t.isOpen()) << t.status().toString();
        // Index attachment reports its own status, separate from the table's open status.
        EXPECT_TRUE(t.indexStatus()) << t.indexStatus().toString();
        EXPECT_EQ(t.attachedIndexes().size(), d.indexes.size());
        const int count = t.fileFieldCount();
        // The tables written with only the first fields have fewer file fields than declared,
        // never more.
        ASSERT_LE(count, static_cast<int>(d.fields.size()));
        // Each field present must bind at its declared 1-based position, so the file's fields form
        // a prefix of the class's fields.
        for (int i = 0; i < count; ++i) EXPECT_EQ(t.fieldPos(d.fields[static_cast<std::size_t>(i)].symbol), i + 1);
        const std::string theirs = bytesOf(db.path() + "/" + names[0]);
        // The program's own example table of the same class; if find fails, the bare declared file
        // name is read instead.
        const std::string ours = bytesOf(files::find(kProgramDir + "/Example/" + d.fileName).value_or(d.fileName));
        // Only the first count descriptors are compared, since the shorter files lack the rest;
        // offset 32 skips the table header.
        EXPECT_EQ(theirs.substr(32, 32 * static_cast<std::size_t>(count)),
                  ours.substr(32, 32 * static_cast<std::size_t>(count)));
    }
}

}  // namespace
}  // namespace vldx::tables
