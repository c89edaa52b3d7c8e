// Damaged and inconsistent table files: each is refused with a status that
// names the file and the problem, or read as far as it holds whole records.

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/deadline.h"
#include "support/faulty_files.h"
#include "support/peer.h"
#include "table_test_support.h"
#include "xbase/dbf_header.h"
#include "xbase/ntx_index.h"
#include "xbase/torn_mark.h"

namespace vldx::xbase {
namespace {

using tabletest::Dir;

// A valid three-record table of the small layout, as bytes.
std::string validTable(const Dir& dir)
{
    const std::string path = dir / "valid.dbf";
    EXPECT_TRUE(Table::create(path, tabletest::smallLayout()));
    {
        auto table = tabletest::openOrFail(path);
        tabletest::appendNames(*table, {"one", "two", "three"});
    }
    return tabletest::readBytes(path);
}

constexpr std::size_t kHeader = 32 + 4 * 32 + 2;
constexpr std::size_t kRecord = 23;

struct Damage {
    const char* what;
    void (*apply)(std::string& bytes);
    const char* reasonPart;  // expected in the status reason
};

void setByte(std::string& b, std::size_t at, int value) { b[at] = static_cast<char>(value); }

const Damage kRefused[] = {
    {"empty file", [](std::string& b) { b.clear(); }, "shorter than a table header"},
    {"cut inside the header", [](std::string& b) { b.resize(20); }, "shorter than a table header"},
    {"cut inside the descriptors", [](std::string& b) { b.resize(100); }, "beyond the end of the file"},
    {"unknown version", [](std::string& b) { setByte(b, 0, 0x30); }, "version byte 0x30"},
    {"header length past the end", [](std::string& b) { setByte(b, 9, 0x7F); }, "beyond the end of the file"},
    {"header length too small",
     [](std::string& b) {
         setByte(b, 8, 40);
         setByte(b, 9, 0);
     },
     "no room for a field"},
    {"header length short of the fixed header",
     [](std::string& b) {
         setByte(b, 8, 20);
         setByte(b, 9, 0);
     },
     "header length 20 leaves no room for a field"},
    {"record length disagrees", [](std::string& b) { setByte(b, 10, 22); }, "record length 22"},
    {"character field widened by its decimals byte",
     [](std::string& b) {
         setByte(b, 32 + 3 * 32 + 17, 1);  // NOTE, 5 + 256 wide
         setByte(b, 10, 23);               // the record, 23 + 256 long
         setByte(b, 11, 1);
     },
     "field NOTE is 261 characters wide, which this engine does not read"},
    // A low byte of 0 is a width of 256 or 512, not of 0.
    {"character field widened to 256",
     [](std::string& b) {
         setByte(b, 32 + 3 * 32 + 16, 0);
         setByte(b, 32 + 3 * 32 + 17, 1);
         setByte(b, 10, 18);  // the record, 18 + 256 long
         setByte(b, 11, 1);
     },
     "field NOTE is 256 characters wide, which this engine does not read"},
    {"character field widened to 512",
     [](std::string& b) {
         setByte(b, 32 + 3 * 32 + 16, 0);
         setByte(b, 32 + 3 * 32 + 17, 2);
         setByte(b, 10, 18);
         setByte(b, 11, 2);
     },
     "field NOTE is 512 characters wide, which this engine does not read"},
    {"zero width with a decimals byte the record does not count",
     [](std::string& b) {
         setByte(b, 32 + 3 * 32 + 16, 0);
         setByte(b, 32 + 3 * 32 + 17, 1);
         setByte(b, 10, 18);
     },
     "field NOTE has width 0"},
    {"unknown field type", [](std::string& b) { setByte(b, 32 + 11, 'X'); }, "type 'X'"},
    {"memo field", [](std::string& b) { setByte(b, 32 + 32 + 11, 'M'); }, "type 'M'"},
    {"date field", [](std::string& b) { setByte(b, 32 + 11, 'D'); }, "field NAME has type 'D'"},
    {"zero width", [](std::string& b) { setByte(b, 32 + 16, 0); }, "width 0"},
    {"numeric too wide", [](std::string& b) { setByte(b, 32 + 32 + 16, 40); }, "width 40"},
    {"decimals beyond width", [](std::string& b) { setByte(b, 32 + 32 + 17, 9); }, "9 decimals"},
    {"blank name", [](std::string& b) { setByte(b, 32, 0); }, "no valid name"},
    {"name with a control byte", [](std::string& b) { setByte(b, 33, 0x01); }, "no valid name"},
    {"no end of descriptors", [](std::string& b) { setByte(b, 32 + 4 * 32, 'Z'); }, "descriptor"},
    {"no fields", [](std::string& b) { setByte(b, 32, 0x0D); }, "no fields"},
};

TEST(DamagedTable, InconsistentHeadersAreRefusedWithFileAndReason)
{
    Dir dir;
    const std::string valid = validTable(dir);
    for (const Damage& d : kRefused) {
        std::string bytes = valid;
        d.apply(bytes);
        const std::string path = dir / "damaged.dbf";
        tabletest::writeBytes(path, bytes);
        auto table = Table::open(path);
        ASSERT_FALSE(table) << d.what;
        EXPECT_EQ(table.status().code(), StatusCode::Corrupt) << d.what;
        EXPECT_EQ(table.status().file(), path) << d.what;
        EXPECT_NE(table.status().reason().find(d.reasonPart), std::string::npos)
            << d.what << ": " << table.status().reason();
    }
}

struct Tail {
    const char* what;
    std::size_t size;  // of the whole file
    std::uint32_t statedCount;
    std::uint32_t readable;  // records the engine offers; none when the open is refused
};

// Every whole record in the file is a record, whatever the header counts, as
// the DBFNTX family counts them in shared use: a program that writes the
// count only at its commit, or from an older copy of the header, leaves
// records past it while it works. A count past the whole records is records
// lost from the end, which is refused, naming the file, with the advice to
// restore it.
TEST(DamagedTable, EveryWholeRecordIsARecordAndACountPastThemIsRefused)
{
    Dir dir;
    const std::string valid = validTable(dir);
    constexpr std::uint32_t kRefused = 0xFFFFFFFF;
    const Tail cases[] = {
        {"no end mark", kHeader + 3 * kRecord, 3, 3},
        {"a count one short", kHeader + 3 * kRecord + 1, 2, 3},
        {"a count of none", kHeader + 3 * kRecord + 1, 0, 3},
        {"part of a record after the last", kHeader + 3 * kRecord + 7, 3, 3},
        {"last record cut", kHeader + 2 * kRecord + 5, 3, kRefused},
        {"only the header", kHeader, 3, kRefused},
        {"count past the records", kHeader + 3 * kRecord + 1, 4, kRefused},
        {"count far too high", kHeader + 3 * kRecord + 1, 0xFFFFFFFF, kRefused},
    };
    const std::string path = dir / "tail.dbf";
    const std::vector<std::string> names = {"one", "two", "three"};
    for (const Tail& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir / "tail.ntx");
        tabletest::writeBytes(path, valid);
        {
            auto table = tabletest::openOrFail(path);
            ASSERT_TRUE(table->createIndex("tail", "name"));
        }
        std::string bytes = valid;
        bytes.resize(c.size, ' ');
        putLittle32(bytes.data() + 4, c.statedCount);
        tabletest::writeBytes(path, bytes);

        auto opened = Table::open(path);
        if (c.readable == kRefused) {
            ASSERT_FALSE(opened);
            EXPECT_EQ(opened.status().code(), StatusCode::Corrupt);
            EXPECT_EQ(opened.status().file(), path);
            EXPECT_NE(opened.status().reason().find("restore the table from a backup"), std::string::npos)
                << opened.status().reason();
            EXPECT_EQ(tabletest::readBytes(path), bytes) << "nothing written";
            continue;
        }
        ASSERT_TRUE(opened) << opened.status().toString();
        Table& table = **opened;
        EXPECT_EQ(table.recCount(), c.readable);
        EXPECT_EQ(tabletest::walkNames(table).size(), c.readable);
        // An append goes after the last whole record, and the index leads to every record.
        ASSERT_TRUE(table.attachIndex("tail.ntx"));
        tabletest::appendNames(table, {"new"});
        EXPECT_EQ(table.recNo(), c.readable + 1);
        std::vector<std::string> expected(names.begin(), names.begin() + c.readable);
        expected.push_back("new");
        std::sort(expected.begin(), expected.end());
        ASSERT_TRUE(table.setOrder(1));
        EXPECT_EQ(tabletest::walkNames(table), expected);
        ASSERT_TRUE(table.close());
        const std::string after = tabletest::readBytes(path);
        EXPECT_GE(after.size(), kHeader + (c.readable + 1) * kRecord + 1);
        EXPECT_EQ(after[kHeader + (c.readable + 1) * kRecord], '\x1A');
        EXPECT_EQ(getLittle32(after.data() + 4), c.readable + 1) << "the count written as the family writes it";
    }
}

// The same tails, made by another program while the table is open here: an
// append goes after records another program wrote and has not counted yet,
// and is refused, nothing written, on a file cut below its count.
TEST(DamagedTable, AnAppendGoesAfterEveryWholeRecordMadeSinceTheOpen)
{
    Dir dir;
    const std::string valid = validTable(dir);
    const std::string path = dir / "tail.dbf";
    std::string written = valid;
    written.resize(kHeader + 3 * kRecord);
    for (const char* name : {"four", "five", "six"})
        written += std::string(" ") + name + std::string(kRecord - 1 - std::strlen(name), ' ');
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "the file cut below its count" : "records written but not counted");
        std::filesystem::remove(dir / "tail.ntx");
        tabletest::writeBytes(path, valid);
        auto table = tabletest::openOrFail(path);
        ASSERT_TRUE(table->createIndex("tail", "name"));
        std::string bytes = cut ? valid.substr(0, kHeader + 2 * kRecord) : written;
        tabletest::writeBytes(path, bytes);
        const Status appended = table->append();
        if (cut) {
            EXPECT_EQ(appended.code(), StatusCode::Corrupt) << appended.toString();
            EXPECT_EQ(appended.file(), path);
            EXPECT_NE(appended.reason().find("the header counts 3 records but the file holds only 2"),
                      std::string::npos)
                << appended.reason();
            EXPECT_EQ(tabletest::readBytes(path), bytes) << "nothing written";
            continue;
        }
        ASSERT_TRUE(appended) << appended.toString();
        EXPECT_EQ(table->recNo(), 7u);
        ASSERT_TRUE(table->putString(1, "seven") && table->commit());
        ASSERT_TRUE(table->goTo(6));
        EXPECT_EQ(table->getString(1).substr(0, 3), "six");
    }
}

// A whole record past the header's count (another program's append between
// its record and its count) is a record: it keeps its key, and an append
// goes after it, also in a process that built the index itself.
TEST(DamagedTable, ARecordPastTheCountIsKeptAndAppendedAfter)
{
    Dir dir;
    const std::string valid = validTable(dir);
    const std::string path = dir / "tail.dbf";
    for (const bool builtHere : {false, true}) {
        SCOPED_TRACE(builtHere ? "index built by this process" : "index built before");
        std::filesystem::remove(dir / "tail.ntx");
        tabletest::writeBytes(path, valid);
        if (!builtHere) {
            ASSERT_TRUE(tabletest::openOrFail(path)->createIndex("tail", "name"));
        }
        auto first = tabletest::openOrFail(path);
        ASSERT_TRUE(first);
        ASSERT_TRUE(builtHere ? first->createIndex("tail", "name") : first->attachIndex("tail.ntx"));
        // Another program's append: record 4 and its key, and the count still 3.
        {
            std::string bytes = tabletest::readBytes(path);
            bytes.resize(kHeader + 3 * kRecord);
            bytes += std::string(" four") + std::string(kRecord - 5, ' ') + '\x1A';
            tabletest::writeBytes(path, bytes);
            auto index = NtxIndex::open(dir / "tail.ntx", tabletest::smallLayout(), false);
            ASSERT_TRUE(index);
            ASSERT_TRUE((*index)->insert({"four      ", 4}));
        }
        auto second = tabletest::openOrFail(path);
        ASSERT_TRUE(second);
        ASSERT_TRUE(second->attachIndex("tail.ntx"));
        tabletest::appendNames(*second, {"new"});
        EXPECT_EQ(second->recNo(), 5u);
        ASSERT_TRUE(second->setOrder(1));
        EXPECT_EQ(tabletest::walkNames(*second), (std::vector<std::string>{"four", "new", "one", "three", "two"}));
    }
}

// A record left half written is named by a mark beside the table, where no
// header write of the DBFNTX family reaches. The mark keeps a check of the
// record's bytes as they were left, so that it names the record that holds
// them, whatever number another program's pack gave it since, and ends once
// no record holds them: a whole write of it by any program, or records taken
// off the end. A mark whose bytes could not be read names its record's
// number, and says that it may have another one once the table has more or
// fewer records.
TEST(DamagedTable, AMarkBesideTheTableNamesTheRecordThatHoldsItsBytes)
{
    Dir dir;
    const std::string valid = validTable(dir);
    const std::string path = dir / "marked.dbf";
    const auto record = [&](std::uint32_t recno) { return valid.substr(kHeader + (recno - 1) * kRecord, kRecord); };
    const std::string two = record(2);
    const struct {
        const char* what;
        TornMark mark;
        std::function<void(std::string&)> change;
        const char* told;  // in the warning; null: none, and the mark goes
    } cases[] = {
        {"as it was left", {2, recordCheck(two), 3}, [](std::string&) {}, "record 2 may be half old"},
        {"its header written anew",
         {2, recordCheck(two), 3},
         [](std::string& b) { std::fill(b.begin() + 12, b.begin() + 32, '\0'); },
         "record 2 may be half old"},
        {"record 1 packed away",
         {2, recordCheck(two), 3},
         [](std::string& b) {
             b.erase(kHeader, kRecord);
             putLittle32(b.data() + 4, 2);
         },
         "record 1 may be half old"},
        {"written whole by another program",
         {2, recordCheck(two), 3},
         [](std::string& b) { b[kHeader + kRecord + 1] = 'X'; },
         nullptr},
        {"taken off the end",
         {3, recordCheck(record(3)), 3},
         [](std::string& b) {
             b.resize(kHeader + 2 * kRecord);
             b.push_back('\x1A');
             putLittle32(b.data() + 4, 2);
         },
         nullptr},
        {"its bytes unread", {2, std::nullopt, 3}, [](std::string&) {}, "record 2 may be half old"},
        {"its bytes unread, a record appended since",
         {2, std::nullopt, 2},
         [](std::string&) {},
         "may now have another number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = valid;
        c.change(bytes);
        tabletest::writeBytes(path, bytes);
        ASSERT_TRUE(writeTornMark(systemFiles(), path, c.mark));
        auto table = tabletest::openOrFail(path);
        ASSERT_TRUE(table);
        const Status told = table->recordDamage();
        if (!c.told) {
            EXPECT_TRUE(told) << told.toString();
            EXPECT_FALSE(std::filesystem::exists(tornMarkPath(path))) << "a mark that names no record stays";
            continue;
        }
        EXPECT_EQ(told.code(), StatusCode::Corrupt);
        EXPECT_EQ(told.file(), path);
        EXPECT_NE(told.reason().find(c.told), std::string::npos) << told.toString();
        EXPECT_TRUE(tabletest::readBytes(path) == bytes) << "the table was written";
        std::filesystem::remove(tornMarkPath(path));
    }
}

// A record that another process named half written is named at each open
// also in a process that had the table open all along, and no longer once
// that process writes it whole.
TEST(DamagedTable, ARecordNamedHalfWrittenElsewhereAndWrittenWholeHereIsNotNamedAgain)
{
    Dir dir;
    const std::string path = dir / "marked.dbf";
    const std::string valid = validTable(dir);
    tabletest::writeBytes(path, valid);
    auto table = tabletest::openOrFail(path);
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->goTo(2));
    // Another process's double fault on record 2 names it beside the table.
    ASSERT_TRUE(writeTornMark(systemFiles(), path, {2, recordCheck(valid.substr(kHeader + kRecord, kRecord)), 3}));
    {
        auto window = tabletest::openOrFail(path);
        ASSERT_TRUE(window);
        EXPECT_NE(window->recordDamage().reason().find("record 2 "), std::string::npos)
            << "an open in a process that has the table open already";
    }
    ASSERT_TRUE(table->putString(1, "whole") && table->commit());
    ASSERT_TRUE(table->close());
    auto again = tabletest::openOrFail(path);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->recordDamage()) << again->recordDamage().toString();
}

// An open that meets a count past the file's records looks again under the
// append lock; a table that cannot be written is refused the same way, not
// with a lock it cannot take.
TEST(DamagedTable, ACountPastTheRecordsOfAnUnwritableTableIsReported)
{
    Dir dir;
    std::string bytes = validTable(dir);
    putLittle32(bytes.data() + 4, 4);
    const std::string path = dir / "locked.dbf";
    tabletest::writeBytes(path, bytes);
    tabletest::Unwritable unwritable(path);
    if (!unwritable) GTEST_SKIP() << "this user can write any file";
    auto opened = Table::open(path, {.shared = true, .readOnly = true});
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.status().code(), StatusCode::Corrupt) << opened.status().toString();
    EXPECT_NE(opened.status().reason().find("restore the table from a backup"), std::string::npos)
        << opened.status().toString();
}

// Records are read through a mapping of the file. A page the system cannot
// bring in (cut off by another program, or an I/O error on a share or a
// pulled stick) is a failure naming the file, as through a read call, and
// never ends the process with SIGBUS.
TEST(DamagedTable, ARecordThatCannotBeReadIsAFailureNamingTheFile)
{
    Dir dir;
    const std::string path = dir / "items.dbf";
    ASSERT_TRUE(Table::create(path, tabletest::smallLayout()));
    constexpr std::uint32_t kRecords = 400;  // past the first pages of the mapping
    {
        auto table = tabletest::openOrFail(path, {.shared = false, .readOnly = false});
        for (std::uint32_t i = 0; i < kRecords; ++i) ASSERT_TRUE(table->append() && table->putString(1, "r"));
    }
    const std::string bytes = tabletest::readBytes(path);
    const std::uint32_t headerLength = getLittle16(bytes.data() + 8);
    const std::uint32_t recordLength = getLittle16(bytes.data() + 10);
    // A record past the last page of the file, and one past its end within
    // that page, which the system shows as zeros.
    const std::uint32_t cutAt = 1000;
    const std::uint32_t inCutPage = (2000 - headerLength) / recordLength + 1;
    for (const auto& [size, recno] : {std::pair{4096u, kRecords - 10}, std::pair{cutAt, inCutPage}}) {
        SCOPED_TRACE(size);
        const std::string copy = dir / "cut.dbf";
        tabletest::writeBytes(copy, bytes);
        auto table = tabletest::openOrFail(copy);
        ASSERT_TRUE(table->goTo(kRecords));
        ASSERT_EQ(::truncate(copy.c_str(), size), 0);  // as another program's pack would
        const Status cut = table->goTo(recno);
        EXPECT_EQ(cut.code(), StatusCode::Corrupt) << cut.toString();
        EXPECT_EQ(cut.file(), copy);
        EXPECT_NE(cut.reason().find("file ends at byte"), std::string::npos) << cut.toString();
        EXPECT_TRUE(table->eof());
    }
    testing::FaultyFiles files;
    const std::string other = dir / "other.dbf";
    ASSERT_TRUE(Table::create(other, tabletest::smallLayout()));
    auto table = tabletest::openOrFail(other, {.files = &files});
    tabletest::appendNames(*table, {"a", "b"});
    files.decide = [](const testing::FaultyFiles::Call& c) {
        return testing::FaultyFiles::Fault{.error = c.kind == testing::FaultyFiles::Kind::Read ? EIO : 0};
    };
    const Status failed = table->goTo(1);
    EXPECT_EQ(failed.code(), StatusCode::IoError);
    EXPECT_EQ(failed.toString(),
              Status::error(StatusCode::IoError, other, "read failed: Input/output error").toString());
}

// Another library of the process, one of each number: it maps a file of its
// own that was cut short since, and recovers from the fault of reading it
// with a SIGBUS handler of its own, which hands any other fault on to the
// action it found in place, as most such handlers do, or else ends the process.
template <int kNumber, bool kHandsOn = true>
class OtherLibrary {
public:
    static bool install(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        void* at = ::ftruncate(fd, 4096) == 0 ? ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
        const bool cut = at != MAP_FAILED && ::ftruncate(fd, 0) == 0;
        ::close(fd);
        if (!cut) return false;
        page = static_cast<const char*>(at);
        struct sigaction action {};
        action.sa_sigaction = onFault;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &before) == 0;
    }
    // Reads its page: true when its handler caught the fault and it carried on.
    static bool faultAndRecover()
    {
        if (sigsetjmp(jump, 1) != 0) return true;
        armed = true;
        (void)*static_cast<const volatile char*>(page);
        armed = false;
        return false;
    }

private:
    static void onFault(int sig, siginfo_t* info, void* context)
    {
        if (armed && info->si_addr == page) {
            armed = false;
            siglongjmp(jump, 1);
        }
        if (kHandsOn && (before.sa_flags & SA_SIGINFO)) {
            before.sa_sigaction(sig, info, context);
        } else {
            ::signal(sig, kHandsOn ? before.sa_handler : SIG_DFL);
            ::raise(sig);
        }
    }
    static inline const char* page = nullptr;
    static inline struct sigaction before {};
    static inline sigjmp_buf jump;
    static inline volatile bool armed = false;
};

// A table of 400 records at DIR/NAME, open with its last record read: its
// file is mapped now. None when it could not be made.
std::unique_ptr<Table> mappedTable(const std::string& dir, const std::string& name)
{
    const std::string path = dir + "/" + name;
    if (!Table::create(path, tabletest::smallLayout())) return nullptr;
    auto table = Table::open(path);
    if (!table) return nullptr;
    for (int i = 0; i < 400; ++i)
        if (!(*table)->append() || !(*table)->putString(1, "r") || !(*table)->commit()) return nullptr;
    return (*table)->goTo(400) ? std::move(*table) : nullptr;
}

// The table's file cut to its first page, as another program's pack would:
// a move to another record must be a failure naming the file.
bool failsPastACut(Table* table)
{
    if (!table || ::truncate(table->path().c_str(), 4096) != 0) return false;
    const Status cut = table->goTo(390);
    return cut.code() == StatusCode::Corrupt && cut.file() == table->path();
}

// In this order: another library's handler; the engine's mapped reads, one
// past a cut; that library's fault; a read past a cut; then a handler that
// replaced the engine's and hands on: a read past a cut through it, a new
// mapping (made while that handler is in place), a read past a cut, each
// library's fault; then one that replaced it and hands on nothing: a new
// mapping, a read past a cut, which must never reach it, and its fault.
// Exits with 0, or the step that went wrong.
VLDX_PEER(ForeignBusErrors)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo&)
{
    const std::string& dir = args.at(0);
    if (!OtherLibrary<1>::install(dir + "/first.bin")) return 1;
    if (!failsPastACut(mappedTable(dir, "first.dbf").get())) return 2;
    if (!OtherLibrary<1>::faultAndRecover()) return 3;
    auto second = mappedTable(dir, "second.dbf");
    auto third = mappedTable(dir, "third.dbf");
    if (!failsPastACut(second.get())) return 4;
    if (!OtherLibrary<2>::install(dir + "/second.bin")) return 5;
    if (!failsPastACut(third.get())) return 6;
    if (!failsPastACut(mappedTable(dir, "fourth.dbf").get())) return 7;
    if (!OtherLibrary<2>::faultAndRecover()) return 8;
    if (!OtherLibrary<1>::faultAndRecover()) return 9;
    if (!OtherLibrary<3, false>::install(dir + "/third.bin")) return 10;
    if (!failsPastACut(mappedTable(dir, "fifth.dbf").get())) return 11;
    if (!OtherLibrary<3, false>::faultAndRecover()) return 12;
    return 0;
}

// Another library's SIGBUS handler, installed before the engine's or after
// it, gets its own faults, and the engine's mapped reads still end in a
// failure naming the file, never in a dead process.
TEST(DamagedTable, AnotherLibrarysBusErrorsStayItsOwnAndOursOurs)
{
    Dir dir;
    vldx::testing::Peer peer("ForeignBusErrors", {dir.path()});
    EXPECT_EQ(peer.wait(), 0) << "the step that failed; -1: the process died";
}

// A handler installed after the engine's that gives way as many do: to a
// fault it does not know it puts back the handler it found and returns, so
// that the fault comes again, to that one. It ends the process with kLooped
// should the faults it gives way to never end.
class GivingWay {
public:
    static constexpr int kLooped = 70;
    static bool install()
    {
        struct sigaction action {};
        action.sa_sigaction = onFault;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &found) == 0;
    }

private:
    static void onFault(int, siginfo_t*, void*)
    {
        givenWay = givenWay + 1;
        if (givenWay > 1000) ::_exit(kLooped);
        ::sigaction(SIGBUS, &found, nullptr);
    }
    static inline struct sigaction found {};
    static inline volatile sig_atomic_t givenWay = 0;
};

// A fault of no one's: a page of a file of the process's own, cut off.
void faultOnACutPage(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::ftruncate(fd, 4096) != 0) return;
    void* at = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
    if (at == MAP_FAILED || ::ftruncate(fd, 0) != 0) return;
    (void)*static_cast<const volatile char*>(at);
}

// ARGS: a folder and the action SIGBUS has at the start ("default",
// "ignore" or "handler": another library's, which recovers from its own
// faults). The engine maps a table, then a handler that gives way goes in:
// a table mapped after it, and the one mapped before, each read past a cut;
// then, a handler that gives way in place again, a fault of no one's, which
// must reach the action of the start. Exits with 0 once the library's
// handler recovered from it, or the step that went wrong; the other actions
// end the process with SIGBUS.
VLDX_PEER(LaterHandlerGivesWay)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo&)
{
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const std::string& dir = args.at(0);
    const std::string& start = args.at(1);
    if (start == "handler") {
        if (!OtherLibrary<4>::install(dir + "/earlier.bin")) return 1;
    } else {
        ::signal(SIGBUS, start == "ignore" ? SIG_IGN : SIG_DFL);
    }
    auto first = mappedTable(dir, "first.dbf");
    if (!first || !GivingWay::install()) return 2;
    if (!failsPastACut(mappedTable(dir, "second.dbf").get())) return 3;
    if (!failsPastACut(first.get())) return 4;
    if (!GivingWay::install()) return 5;
    if (start == "handler") return OtherLibrary<4>::faultAndRecover() ? 0 : 6;
    faultOnACutPage(dir + "/nobody.bin");
    return 7;
}

// A handler installed after the engine's that, on a fault it does not know,
// puts back the one it found and returns: the engine's faults still end in
// a failure naming the file, and any other fault reaches the action SIGBUS
// had before the engine's, the system's own (which ends the process, also
// where it says to ignore a fault of the hardware) or a handler, never going
// round between the two handlers.
TEST(DamagedTable, AHandlerThatGivesWayLeavesEachBusErrorToItsOwner)
{
    struct Case {
        const char* start;
        int exit;    // -1: ended by a signal
        int signal;  // that signal
    };
    for (const Case& c : {Case{"default", -1, SIGBUS}, Case{"ignore", -1, SIGBUS}, Case{"handler", 0, 0}}) {
        SCOPED_TRACE(c.start);
        Dir dir;
        vldx::testing::Peer peer("LaterHandlerGivesWay", {dir.path(), c.start});
        EXPECT_EQ(peer.wait(), c.exit) << "the step that failed; " << GivingWay::kLooped << ": the fault went round";
        EXPECT_EQ(peer.endingSignal(), c.signal);
    }
}

TEST(DamagedTable, MissingFileAndDirectoryReportNotFound)
{
    Dir dir;
    auto missing = Table::open(dir / "absent.dbf");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.status().code(), StatusCode::NotFound);
    EXPECT_NE(missing.status().toString().find("absent.dbf"), std::string::npos);
    auto directory = Table::open(dir.path());
    EXPECT_FALSE(directory);
}

// A FIFO or a device under a table's or an index's name is refused at once:
// opening or reading it would wait for a writer, or read without end.
TEST(DamagedTable, FilesThatAreNotRegularAreRefusedWithoutBlocking)
{
    Dir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.dbf").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "device.dbf");
    ASSERT_TRUE(Table::create(dir / "items.dbf", tabletest::smallLayout()));
    ASSERT_EQ(::mkfifo((dir / "items.ntx").c_str(), 0644), 0);

    vldx::testing::Deadline deadline("opening files that are not regular", std::chrono::seconds(10));
    for (const char* name : {"fifo.dbf", "device.dbf"}) {
        for (const bool readOnly : {true, false}) {
            SCOPED_TRACE(std::string(name) + (readOnly ? " read-only" : " writable"));
            auto opened = Table::open(dir / name, {.shared = true, .readOnly = readOnly});
            ASSERT_FALSE(opened);
            EXPECT_NE(opened.status().toString().find(name), std::string::npos) << opened.status().toString();
            EXPECT_NE(opened.status().reason().find("not a regular file"), std::string::npos)
                << opened.status().toString();
        }
    }
    auto table = tabletest::openOrFail(dir / "items.dbf");
    ASSERT_TRUE(table);
    const Status attached = table->attachIndex("items.ntx");
    EXPECT_FALSE(attached);
    EXPECT_NE(attached.toString().find("not a regular file"), std::string::npos) << attached.toString();
}

// Every file kept under regressions/table (inputs that once broke the reader)
// opens or is refused, and a walk over what opens reads every field.
TEST(DamagedTable, RegressionInputsNeitherCrashNorHang)
{
    const std::filesystem::path folder = std::filesystem::path(VLDX_SOURCE_DIR) / "tests/xbase/regressions/table";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    Dir dir;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string path = dir / "input.dbf";
        tabletest::writeBytes(path, tabletest::readBytes(entry.path().string()));
        auto table = Table::open(path, {.shared = true, .readOnly = true});
        if (!table) {
            EXPECT_NE(table.status().code(), StatusCode::Ok) << entry.path();
            continue;
        }
        Table& t = **table;
        std::uint32_t steps = 0;
        for ((void)t.goTop(); !t.eof() && steps <= t.recCount(); (void)t.skip(1), ++steps) {
            for (int i = 1; i <= t.fieldCount(); ++i) {
                (void)t.getString(i);
                (void)t.getNumber(i);
                (void)t.getLogical(i);
            }
        }
        EXPECT_LE(steps, t.recCount()) << entry.path();
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace vldx::xbase
