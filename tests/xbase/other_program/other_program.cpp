// Another xBase program of the DBFNTX family beside ours, for the engine's
// tests. Its locks are that family's fcntl record locks (a record's byte at
// 1,000,000,000 + its number, the file from the byte after 1,000,000,000,
// the header's byte 1,000,000,000 for an append, and an index's byte
// 1,000,000,000), and it writes as such a program does: a record under its
// lock; an append's record (after the last whole record in the file, which
// it counts by the file's size) and count under the append lock with the
// new record locked, then the keys, each index's pages first and then the
// header's first 12 bytes with the update counter raised, under the index's
// lock, leaving every other byte of the index's header as it finds it. The
// table's header it writes whole, all 32 bytes, from the copy it read at its
// open, with its own count and today's date. The pages themselves come from
// the engine's B-tree code; a key goes at the end of its run of equal keys,
// as those programs put it, so that runs fall out of record order.
//
//   xbase_other_program TABLE [-i INDEX]... [-clipper] [-exclusive] [-bytemark] COMMAND [ARGS] [WORDS]
//     open                      the table and its indexes opened, nothing more
//     change RECNO FIELD VALUE  a field of a record (FIELD numbered from 1)
//     delete RECNO              marks a record deleted
//     recall RECNO              takes the mark off a record
//     append FIELD=VALUE...     a record with these values
//     flock [RECNO FIELD VALUE] the table's file lock, and a change under it
//     rounds SEED COUNT TAG     COUNT random steps (see rounds())
//     bench WORK COUNT SEED     COUNT appends or key changes for a benchmark (see bench())
//     index OUT KEY [unique] [descending] [for CONDITION]
//                               builds the index file OUT (see buildIndex())
//     pack                      removes the records marked deleted, rebuilds the indexes
//     zap                       removes every record, rebuilds the indexes
// -clipper: a Clipper-compatible header mode, which writes the table's count
// only at the end (its commit or close), from its open copy and its own
// appends: records past the header's count while it works.
// It marks its opens of the table and of each index as the family does: with
// flock(), shared, or exclusive with -exclusive and for pack, zap and index
// (the file OUT too); with -bytemark, as the family's other build, with a
// lock on byte 2,147,483,647 instead.
// Words anywhere after the command:
//     hold     it says "held" once it has the locks (for an append: once its
//              records and keys are in, before a Clipper mode's count) and
//              waits for a line (or the end) of its input before it goes on
//     flock    an append under the file lock, which holds every new record
//     times:N  an append of N records with these values
//     stop:AT  it dies (exits at once, its locks going with it) where a
//              killed program would: "count" between an append's record and
//              its count, "keys" before the first index's keys of an append
//              or a change (the record written), "key2" before the second's,
//              "page2" between the first two page writes of an index change
//     hold:AT  it holds there, as with "hold", its locks held
//     wrap     each index's counter written back where it was, as after
//              65,536 changes (it wraps at 65,536)
// It prints "ok" (an append: the last record's number) and exits 0; "locked"
// and 3 when another user holds the lock it needs, as such a program tells
// its user; "open error 32" and 4 when another program's mark keeps its open
// out; 1 on any other failure.

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "xbase/dbf_header.h"
#include "xbase/file_io.h"
#include "xbase/key_expression.h"
#include "xbase/ntx_builder.h"
#include "xbase/ntx_file.h"
#include "xbase/ntx_page_store.h"
#include "xbase/ntx_update.h"

using namespace vldx;
using namespace vldx::xbase;

namespace {

constexpr std::int64_t kLocks = 1'000'000'000;
constexpr int kLocked = 3;
constexpr int kOpenError = 4;
constexpr int kDied = 9;
constexpr std::int64_t kOpenMark = 0x7FFFFFFF;

// Where the program dies, as "stop:AT" says, and where it holds, as
// "hold:AT" says; empty: nowhere.
std::string dieAt;
std::string holdAt;
bool wrapCounter = false;
// How its opens are marked.
bool exclusiveOpen = false;
bool byteMark = false;

void hold();

void at(const char* point)
{
    if (holdAt == point) hold();
    if (dieAt == point) {
        std::fflush(stdout);
        ::_exit(kDied);
    }
}

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "xbase_other_program: %s\n", what.c_str());
    std::exit(1);
}

void check(const Status& s)
{
    if (!s) fail(s.toString());
}

// A POSIX record lock, as the family takes them: closing any descriptor of
// the file would drop it, so each file keeps one descriptor.
bool lock(int fd, std::int64_t start, std::int64_t length, short type, bool wait)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    while (::fcntl(fd, wait ? F_SETLKW : F_SETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return false;
        fail(std::string("cannot lock: ") + std::strerror(errno));
    }
    return true;
}

void unlock(int fd, std::int64_t start, std::int64_t length) { lock(fd, start, length, F_UNLCK, false); }

// Marks an open of the file, or gives up at once as the family does.
void mark(int fd)
{
    const bool marked = byteMark ? lock(fd, kOpenMark, 1, exclusiveOpen ? F_WRLCK : F_RDLCK, false)
                                 : ::flock(fd, (exclusiveOpen ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
    if (marked) return;
    std::printf("open error 32\n");
    std::exit(kOpenError);
}

void hold()
{
    std::printf("held\n");
    std::fflush(stdout);
    char line[64];
    (void)!std::fgets(line, sizeof line, stdin);
}

// Writes through the engine's page code in the family's order: the pages as
// they come, the header held back and then written as its first 12 bytes
// alone; no journal. Like the family, it reads past our change mark.
class FamilyWrites : public FileAccess {
public:
    int read(int fd, const std::string& path, void* out, std::size_t size, std::uint64_t offset,
             std::size_t* got) override
    {
        const int err = FileAccess::read(fd, path, out, size, offset, got);
        if (err == 0 && path == index_) hideMark(static_cast<unsigned char*>(out), *got, offset);
        return err;
    }
    int readMapped(int fd, const std::string& path, const char* map, void* out, std::size_t size, std::uint64_t offset,
                   std::size_t* got) override
    {
        const int err = FileAccess::readMapped(fd, path, map, out, size, offset, got);
        if (err == 0 && path == index_) hideMark(static_cast<unsigned char*>(out), *got, offset);
        return err;
    }
    int write(int fd, const std::string& path, const void* in, std::size_t size, std::uint64_t offset) override
    {
        if (path == index_ && offset == 0) {
            fd_ = fd;
            header_.assign(static_cast<const char*>(in), 12);
            return 0;
        }
        if (path == index_ && ++pages_ == 2) at("page2");
        return FileAccess::write(fd, path, in, size, offset);
    }
    int create(const std::string&, UniqueFd* out) override
    {
        *out = UniqueFd(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        return 0;
    }
    int remove(const std::string&) override { return 0; }
    int sync(int, const std::string&) override { return 0; }

    void aim(const std::string& index) { index_ = index; }
    // The counter as the change found it; under the index's lock.
    void found(std::uint16_t counter) { counter_ = counter; }
    // The header of the change, once its pages are out.
    void finish()
    {
        pages_ = 0;
        if (header_.empty()) return;
        if (wrapCounter) ntx::put16(reinterpret_cast<unsigned char*>(header_.data()) + 2, counter_);
        if (FileAccess::write(fd_, index_, header_.data(), header_.size(), 0) != 0) fail("cannot write the header");
        header_.clear();
    }

private:
    // Bytes 1016-1023 of the header, where the engine marks a change under way.
    static void hideMark(unsigned char* bytes, std::size_t got, std::uint64_t offset)
    {
        constexpr std::uint64_t kMark = 1016, kMarkEnd = 1024;
        for (std::uint64_t at = std::max(offset, kMark); at < std::min(offset + got, kMarkEnd); ++at)
            bytes[at - offset] = 0;
    }

    std::string index_;
    std::string header_;
    int fd_ = -1;
    std::uint16_t counter_ = 0;
    int pages_ = 0;  // written by the change under way
};

struct Index {
    std::string path;
    FamilyWrites writes;
    ntx::File file;
    std::unique_ptr<ntx::PageStore> store;
    std::unique_ptr<KeyExpression> expression;
    int fd = -1;  // for the family's lock, which the engine's File does not take
};

class Table {
public:
    Table(const std::string& path, const std::vector<std::string>& indexes, bool clipper)
        : path_(path), clipper_(clipper)
    {
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0) fail("cannot open " + path);
        mark(fd_);
        struct stat st {};
        ::fstat(fd_, &st);
        std::string bytes(4096, '\0');
        bytes.resize(static_cast<std::size_t>(::pread(fd_, bytes.data(), bytes.size(), 0)));
        auto header = DbfHeader::parse(bytes, static_cast<std::uint64_t>(st.st_size), path);
        check(header.status());
        header_ = *header;
        // The header as read now, which every later write of it starts from.
        copy_ = bytes.substr(0, kHeaderFixed);
        counted_ = header_.recordCount;
        for (const std::string& p : indexes) {
            auto index = std::make_unique<Index>();
            index->path = p;
            index->writes.aim(p);
            check(index->file.open(p, false, index->writes));
            index->file.readThroughMapping(false);
            index->store = std::make_unique<ntx::PageStore>(index->file);
            index->fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
            if (index->fd < 0) fail("cannot open " + p);
            mark(index->fd);
            lock(index->fd, kLocks, 1, F_RDLCK, true);
            check(index->store->refresh());
            auto expression = KeyExpression::parse(index->store->header().expression, header_.fields);
            check(expression.status());
            index->expression = std::make_unique<KeyExpression>(*expression);
            unlock(index->fd, kLocks, 1);
            indexes_.push_back(std::move(index));
        }
    }

    // The records, as the family counts them in shared use: every whole record in the file.
    std::uint32_t count()
    {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) fail("cannot stat");
        return header_.wholeRecords(static_cast<std::uint64_t>(st.st_size));
    }
    // The header written whole from the copy read at the open, with `count` and today's date.
    void writeHeader(std::uint32_t count)
    {
        std::string head = copy_;
        std::memcpy(head.data() + 1, todayStamp().data(), 3);
        putLittle32(head.data() + 4, count);
        if (::pwrite(fd_, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()))
            fail("cannot write the header");
        counted_ = count;
    }
    // A Clipper mode's count, at its commit or close: its own view, the count
    // of its open and the records it appended since.
    void commit()
    {
        if (clipper_ && appended_ > 0) writeHeader(counted_ + appended_);
        appended_ = 0;
    }
    std::string read(std::uint32_t recno)
    {
        std::string record(header_.recordLength, ' ');
        if (::pread(fd_, record.data(), record.size(), static_cast<off_t>(header_.recordOffset(recno))) !=
            static_cast<ssize_t>(record.size()))
            fail("cannot read record " + std::to_string(recno));
        return record;
    }
    void write(std::uint32_t recno, const std::string& record)
    {
        if (::pwrite(fd_, record.data(), record.size(), static_cast<off_t>(header_.recordOffset(recno))) !=
            static_cast<ssize_t>(record.size()))
            fail("cannot write record " + std::to_string(recno));
    }
    void put(std::string& record, int field, const std::string& value) const
    {
        const FieldInfo& f = header_.fields.at(static_cast<std::size_t>(field - 1));
        std::string text = value.substr(0, static_cast<std::size_t>(f.length));
        if (f.type == FieldType::Numeric) text.insert(0, static_cast<std::size_t>(f.length) - text.size(), ' ');
        text.resize(static_cast<std::size_t>(f.length), ' ');
        record.replace(header_.offsets.at(static_cast<std::size_t>(field - 1)), text.size(), text);
    }
    std::string get(const std::string& record, int field) const
    {
        const FieldInfo& f = header_.fields.at(static_cast<std::size_t>(field - 1));
        return record.substr(header_.offsets.at(static_cast<std::size_t>(field - 1)),
                             static_cast<std::size_t>(f.length));
    }

    bool lockRecord(std::uint32_t recno) { return lock(fd_, kLocks + recno, 1, F_WRLCK, false); }
    void unlockRecord(std::uint32_t recno) { unlock(fd_, kLocks + recno, 1); }
    bool lockFile() { return lock(fd_, kLocks + 1, kLocks, F_WRLCK, false); }
    void unlockFile() { unlock(fd_, kLocks + 1, kLocks); }

    // The record's keys from `before` to `after` in every index whose key
    // changes (`before` empty: a new record), each under its lock.
    void moveKeys(std::uint32_t recno, const std::string& before, const std::string& after)
    {
        at("keys");
        for (auto& index : indexes_) {
            if (&index != &indexes_.front()) at("key2");
            const std::string from = before.empty() ? std::string() : index->expression->evaluate(before);
            const std::string to = index->expression->evaluate(after);
            if (!before.empty() && from == to) continue;
            lock(index->fd, kLocks, 1, F_WRLCK, true);
            check(index->store->refresh());
            index->writes.found(index->store->header().updateCounter);
            if (!before.empty()) {
                const Status s = ntx::removeItem(*index->store, {from, recno});
                if (!s && s.code() != StatusCode::NotFound) fail(s.toString());
            }
            check(ntx::insertItem(*index->store, {to, recno}, ntx::InRun::End));
            const Status s = index->store->commit();
            index->writes.finish();
            check(s);
            unlock(index->fd, kLocks, 1);
        }
    }

    // An append as the family makes it; 0 when a file lock elsewhere keeps
    // the new record. Under the program's own file lock (`locked`) no record
    // lock is taken; with `keepLock` the record's lock stays, as while its
    // user fills it in.
    std::uint32_t append(const std::string& record, bool locked, bool keepLock)
    {
        lock(fd_, kLocks, 1, F_WRLCK, true);
        const std::uint32_t recno = count() + 1;
        if (!locked && !lockRecord(recno)) {
            unlock(fd_, kLocks, 1);
            return 0;
        }
        std::string tail = record;
        tail.push_back(kEndMark);
        if (::pwrite(fd_, tail.data(), tail.size(), static_cast<off_t>(header_.recordOffset(recno))) !=
            static_cast<ssize_t>(tail.size()))
            fail("cannot append");
        at("count");
        if (clipper_)
            ++appended_;
        else
            writeHeader(recno);
        unlock(fd_, kLocks, 1);
        moveKeys(recno, {}, record);
        if (!locked && !keepLock) unlockRecord(recno);
        return recno;
    }

    // Keeps the records for which `keep` says so, in their order, and builds
    // every index anew over them: a PACK, or with none kept a ZAP.
    template <class Keep>
    void rewrite(Keep keep)
    {
        const std::uint32_t count = this->count();
        std::uint32_t kept = 0;
        for (std::uint32_t recno = 1; recno <= count; ++recno) {
            const std::string record = read(recno);
            if (keep(record)) write(++kept, record);
        }
        const char end = kEndMark;
        const off_t at = static_cast<off_t>(header_.recordOffset(kept + 1));
        if (::pwrite(fd_, &end, 1, at) != 1 || ::ftruncate(fd_, at + 1) != 0) fail("cannot shorten the table");
        writeHeader(kept);
        for (auto& index : indexes_) {
            ntx::EntryRows rows(index->expression->keySize());
            for (std::uint32_t recno = 1; recno <= kept; ++recno) {
                const std::string key = index->expression->evaluate(read(recno));
                std::memcpy(rows.add(recno), key.data(), rows.keySize());
            }
            check(ntx::writeIndexFile(index->path, *index->expression, rows, systemFiles()));
        }
    }

    std::string blank() const { return std::string(header_.recordLength, ' '); }
    const DbfHeader& header() const { return header_; }

private:
    std::string path_;
    bool clipper_ = false;
    int fd_ = -1;
    DbfHeader header_;
    std::string copy_;            // the header's 32 bytes as read at the open
    std::uint32_t counted_ = 0;   // the count this program last read or wrote
    std::uint32_t appended_ = 0;  // records appended since, in a Clipper mode
    std::vector<std::unique_ptr<Index>> indexes_;
};

[[noreturn]] void locked()
{
    std::printf("locked\n");
    std::exit(kLocked);
}

// Random steps beside other users, each told in the counts printed at the
// end: a step adds 1 to record r's QTY (field 2), now and then renaming it
// (NAME, field 1, to TAG and a number: a key change), under its lock, or
// under the file lock for three records at once; or appends a record named
// TAG, "a" and a number. A step whose lock another user holds is not made.
void rounds(Table& table, unsigned seed, int steps, const std::string& tag)
{
    std::mt19937 rng(seed);
    long added = 0, appended = 0, kept = 0;
    const auto bump = [&](std::uint32_t recno, std::string& record, int step) {
        const std::string before = record;
        char qty[16];
        std::snprintf(qty, sizeof qty, "%.2f", std::strtod(table.get(record, 2).c_str(), nullptr) + 1);
        table.put(record, 2, qty);
        if (rng() % 3 == 0) table.put(record, 1, tag + std::to_string(step));
        table.write(recno, record);
        table.moveKeys(recno, before, record);
        ++added;
    };
    for (int step = 0; step < steps; ++step) {
        const unsigned what = rng() % 100;
        const std::uint32_t count = table.count();
        if (what < 60 && count > 0) {
            const std::uint32_t recno = 1 + rng() % count;
            if (!table.lockRecord(recno)) {
                ++kept;
                continue;
            }
            std::string record = table.read(recno);
            bump(recno, record, step);
            table.unlockRecord(recno);
        } else if (what < 90) {
            std::string record = table.blank();
            table.put(record, 1, tag + "a" + std::to_string(step));
            table.put(record, 2, "0.00");
            if (table.append(record, false, false) == 0)
                ++kept;
            else
                ++appended;
        } else if (count > 0) {
            if (!table.lockFile()) {
                ++kept;
                continue;
            }
            for (int i = 0; i < 3; ++i) {
                const std::uint32_t recno = 1 + rng() % count;
                std::string record = table.read(recno);
                bump(recno, record, step);
            }
            table.unlockFile();
        }
    }
    std::printf("added %ld appended %ld kept %ld\n", added, appended, kept);
}

// A benchmark's writer, as the family's programs write (APPEND BLANK or
// RLOCK, REPLACE, COMMIT, UNLOCK; a refused RLOCK tried again every
// millisecond): once it has read every record, it says "ready", and at a
// line of its input makes COUNT appends ("append") or key changes of random
// records ("change"), then prints its span and its worst operation in
// seconds.
void bench(Table& table, const std::string& work, int count, unsigned seed)
{
    using Clock = std::chrono::steady_clock;
    std::mt19937 rng(seed);
    const auto name = [&] {
        std::string text(12, ' ');
        for (char& c : text) c = static_cast<char>('A' + rng() % 26);
        return text;
    };
    const std::uint32_t records = table.count();
    for (std::uint32_t recno = 1; recno <= records; ++recno) table.read(recno);
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) fail("no start");
    const auto start = Clock::now();
    double worst = 0;
    for (int i = 0; i < count; ++i) {
        const auto began = Clock::now();
        if (work == "append") {
            std::string record = table.blank();
            table.put(record, 1, name());
            for (int f = 2; f <= static_cast<int>(table.header().fields.size()); ++f) table.put(record, f, name());
            while (table.append(record, false, false) == 0) ::usleep(1000);
        } else {
            const std::uint32_t recno = 1 + rng() % records;
            while (!table.lockRecord(recno)) ::usleep(1000);
            const std::string before = table.read(recno);
            std::string after = before;
            table.put(after, 1, name());
            table.write(recno, after);
            table.moveKeys(recno, before, after);
            table.unlockRecord(recno);
        }
        worst = std::max(worst, std::chrono::duration<double>(Clock::now() - began).count());
    }
    std::printf("%.6f %.6f\n", std::chrono::duration<double>(Clock::now() - start).count(), worst);
}

// A FOR condition of the form `field == "text"`: the field's stored bytes
// are the text exactly, as the family compares with ==.
struct Condition {
    std::string text;
    int field = 0;  // from 1; 0: none
    std::string value;

    bool met(const Table& table, const std::string& record) const
    {
        return field == 0 || table.get(record, field) == value;
    }
};

Condition parseCondition(const Table& table, const std::string& text)
{
    Condition c;
    c.text = text;
    if (text.empty()) return c;
    const std::size_t eq = text.find("==");
    const std::size_t open = text.find('"', eq);
    const std::size_t close = text.rfind('"');
    if (eq == std::string::npos || open == std::string::npos || close <= open) fail("not field == \"text\": " + text);
    std::string name = text.substr(0, eq);
    name.erase(name.find_last_not_of(' ') + 1);
    const auto& fields = table.header().fields;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (strcasecmp(fields[i].name.c_str(), name.c_str()) == 0) c.field = static_cast<int>(i + 1);
    if (c.field == 0) fail("no field " + name);
    c.value = text.substr(open + 1, close - open - 1);
    return c;
}

// Flips every key byte in the key pages of a fresh build, which has no free
// pages: keys sorted with their bytes flipped stand in descending order.
void flipKeys(int fd, const ntx::Header& header)
{
    struct stat st {};
    ::fstat(fd, &st);
    for (off_t at = ntx::kPageSize; at + static_cast<off_t>(ntx::kPageSize) <= st.st_size;
         at += static_cast<off_t>(ntx::kPageSize)) {
        ntx::PageBytes page;
        if (::pread(fd, page.data(), page.size(), at) != static_cast<ssize_t>(page.size())) fail("cannot read a page");
        const std::uint16_t n = ntx::get16(page.data());
        for (std::uint16_t i = 0; i < n; ++i) {
            unsigned char* key = page.data() + ntx::get16(page.data() + 2 + 2 * i) + 8;
            for (std::size_t b = 0; b < header.keySize; ++b) key[b] = static_cast<unsigned char>(~key[b]);
        }
        if (::pwrite(fd, page.data(), page.size(), at) != static_cast<ssize_t>(page.size()))
            fail("cannot write a page");
    }
}

// A new index over every record, deleted ones too, as the family builds one:
// with `unique` only the first record of each key has an entry, with a
// condition only the records that meet it, with `descending` the keys run
// from the highest down. The header is left as the family leaves it: no tag,
// nothing past the condition, the kind marked in bytes 0, 278, 280 and 282.
void buildIndex(Table& table, const std::string& out, const std::string& key, bool unique, bool descending,
                const Condition& condition)
{
    auto expression = KeyExpression::parse(key, table.header().fields);
    check(expression.status());
    ntx::EntryRows rows(expression->keySize());
    std::set<std::string> seen;
    const std::uint32_t count = table.count();
    for (std::uint32_t recno = 1; recno <= count; ++recno) {
        const std::string record = table.read(recno);
        if (!condition.met(table, record)) continue;
        std::string k = expression->evaluate(record);
        if (unique && !seen.insert(k).second) continue;
        if (descending)
            for (char& c : k) c = static_cast<char>(~c);
        std::memcpy(rows.add(recno), k.data(), k.size());
    }
    check(ntx::writeIndexFile(out, *expression, rows, systemFiles()));

    const int fd = ::open(out.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) fail("cannot open " + out);
    ntx::PageBytes page;
    if (::pread(fd, page.data(), page.size(), 0) != static_cast<ssize_t>(page.size())) fail("cannot read the header");
    ntx::Header header;
    std::string reason;
    if (!ntx::decodeHeader(page, header, reason)) fail(reason);
    if (descending) flipKeys(fd, header);
    std::fill(page.begin() + 538, page.end(), 0);
    page[278] = unique ? 1 : 0;
    page[280] = descending ? 1 : 0;
    if (!condition.text.empty()) {
        ntx::put16(page.data(), ntx::kSignature | ntx::kForBit);
        std::memcpy(&page[282], condition.text.data(), std::min<std::size_t>(condition.text.size(), 255));
    }
    if (::pwrite(fd, page.data(), page.size(), 0) != static_cast<ssize_t>(page.size())) fail("cannot write the header");
    ::close(fd);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) fail("usage: xbase_other_program TABLE [-i INDEX]... [-clipper] COMMAND [ARGS]");
    const std::string path = args[0];
    std::vector<std::string> indexes;
    bool clipper = false;
    std::size_t at = 1;
    for (;;) {
        if (at + 1 < args.size() && args[at] == "-i") {
            indexes.push_back(args[at + 1]);
            at += 2;
        } else if (at < args.size() && args[at] == "-clipper") {
            clipper = true;
            ++at;
        } else if (at < args.size() && args[at] == "-exclusive") {
            exclusiveOpen = true;
            ++at;
        } else if (at < args.size() && args[at] == "-bytemark") {
            byteMark = true;
            ++at;
        } else {
            break;
        }
    }
    if (at >= args.size()) fail("no command");
    const std::string command = args[at++];
    // The family's commands that rebuild or replace a file open it exclusively.
    if (command == "pack" || command == "zap" || command == "index") exclusiveOpen = true;
    // The words that may stand anywhere after the command; the rest in order.
    bool holding = false, underFileLock = false;
    int times = 1;
    std::vector<std::string> rest;
    for (std::size_t i = at; i < args.size(); ++i) {
        const std::string& w = args[i];
        if (w == "hold")
            holding = true;
        else if (w == "flock" && command != "flock")
            underFileLock = true;
        else if (w.rfind("times:", 0) == 0)
            times = std::stoi(w.substr(6));
        else if (w.rfind("stop:", 0) == 0)
            dieAt = w.substr(5);
        else if (w.rfind("hold:", 0) == 0)
            holdAt = w.substr(5);
        else if (w == "wrap")
            wrapCounter = true;
        else
            rest.push_back(w);
    }
    const auto arg = [&](std::size_t i) -> const std::string& {
        if (i >= rest.size()) fail("too few arguments for " + command);
        return rest[i];
    };
    Table table(path, indexes, clipper);

    if (command == "open") {
        if (holding) hold();
        std::printf("ok\n");
    } else if (command == "pack" || command == "zap") {
        if (holding) hold();
        const bool pack = command == "pack";
        table.rewrite([pack](const std::string& record) { return pack && record[0] != kDeletedFlag; });
        std::printf("ok\n");
    } else if (command == "change" || command == "delete" || command == "recall") {
        const auto recno = static_cast<std::uint32_t>(std::stoul(arg(0)));
        if (!table.lockRecord(recno)) locked();
        const std::string before = table.read(recno);
        if (holding) hold();
        std::string after = before;
        if (command == "delete")
            after[0] = kDeletedFlag;
        else if (command == "recall")
            after[0] = ' ';
        else
            table.put(after, std::stoi(arg(1)), arg(2));
        table.write(recno, after);
        table.moveKeys(recno, before, after);
        table.unlockRecord(recno);
        std::printf("ok\n");
    } else if (command == "append") {
        std::string record = table.blank();
        for (const std::string& w : rest) {
            const std::size_t eq = w.find('=');
            if (eq == std::string::npos) fail("not FIELD=VALUE: " + w);
            table.put(record, std::stoi(w.substr(0, eq)), w.substr(eq + 1));
        }
        if (underFileLock && !table.lockFile()) locked();
        std::vector<std::uint32_t> appended;
        for (int i = 0; i < times; ++i) {
            const std::uint32_t recno = table.append(record, underFileLock, holding);
            if (recno == 0) locked();
            appended.push_back(recno);
        }
        if (holding) hold();
        table.commit();
        for (const std::uint32_t recno : appended) table.unlockRecord(recno);
        if (underFileLock) table.unlockFile();
        std::printf("%u\n", appended.back());
    } else if (command == "flock") {
        if (!table.lockFile()) locked();
        if (holding) hold();
        if (rest.size() >= 3) {
            // A change under the file lock alone, as those programs make one.
            const auto recno = static_cast<std::uint32_t>(std::stoul(arg(0)));
            const std::string before = table.read(recno);
            std::string after = before;
            table.put(after, std::stoi(arg(1)), arg(2));
            table.write(recno, after);
            table.moveKeys(recno, before, after);
        }
        table.unlockFile();
        std::printf("ok\n");
    } else if (command == "index") {
        bool unique = false, descending = false;
        std::string condition;
        for (std::size_t i = at + 2; i < args.size(); ++i) {
            if (args[i] == "unique")
                unique = true;
            else if (args[i] == "descending")
                descending = true;
            else if (args[i] == "for" && i + 1 < args.size())
                condition = args[++i];
            else
                fail("unknown index option " + args[i]);
        }
        // The file it replaces, when there is one, is opened exclusively too.
        const int out = ::open(arg(0).c_str(), O_RDWR | O_CLOEXEC);
        if (out >= 0) mark(out);
        buildIndex(table, arg(0), arg(1), unique, descending, parseCondition(table, condition));
        std::printf("ok\n");
    } else if (command == "bench") {
        bench(table, arg(0), std::stoi(arg(1)), static_cast<unsigned>(std::stoul(arg(2))));
        table.commit();
    } else if (command == "rounds") {
        rounds(table, static_cast<unsigned>(std::stoul(arg(0))), std::stoi(arg(1)), arg(2));
        table.commit();
    } else {
        fail("unknown command " + command);
    }
    return 0;
}
