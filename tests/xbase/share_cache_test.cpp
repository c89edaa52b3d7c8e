// Machines on one share, as near as a test can come without privileges:
// each process reads its files through a cache of its own, made fresh only
// when it takes a lock on that file, as an NFS client's is; its writes reach
// the file at once. Processes that change and append one indexed table so
// lose no change, give every record its own number, and leave every index
// agreeing with the table.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/peer.h"
#include "table_test_support.h"
#include "xbase/file_io.h"
#include "xbase/ntx_tree_check.h"

namespace vldx::xbase {
namespace {

using vldx::testing::Peer;
using vldx::testing::PeerArgs;
using vldx::testing::PeerIo;

// A client's cache of the files it reads: pages and size of each file as it
// last read them, dropped when it takes a lock on the file.
class ClientCache : public FileAccess {
public:
    // What other machines do just before this client's next lock is granted.
    std::function<void(const std::string& path)> beforeLock;

    int read(int fd, const std::string& path, void* out, std::size_t size, std::uint64_t offset,
             std::size_t* got) override
    {
        auto& pages = fileOf(fd).pages;
        auto* to = static_cast<char*>(out);
        *got = 0;
        while (*got < size) {
            const std::uint64_t at = offset + *got;
            const std::uint64_t start = at / kPage * kPage;
            auto page = pages.find(start);
            if (page == pages.end()) {
                std::string bytes(kPage, '\0');
                std::size_t read = 0;
                if (const int err = FileAccess::read(fd, path, bytes.data(), kPage, start, &read)) return err;
                bytes.resize(read);
                page = pages.emplace(start, std::move(bytes)).first;
            }
            const std::size_t within = static_cast<std::size_t>(at - start);
            if (within >= page->second.size()) break;  // the end of the file as this client knows it
            const std::size_t n = std::min(size - *got, page->second.size() - within);
            std::memcpy(to + *got, page->second.data() + within, n);
            *got += n;
        }
        return 0;
    }
    int readMapped(int fd, const std::string& path, const char*, void* out, std::size_t size, std::uint64_t offset,
                   std::size_t* got) override
    {
        return read(fd, path, out, size, offset, got);
    }
    int write(int fd, const std::string& path, const void* in, std::size_t size, std::uint64_t offset) override
    {
        if (const int err = FileAccess::write(fd, path, in, size, offset)) return err;
        // The client's own writes are in its cache.
        File& file = fileOf(fd);
        if (file.size) file.size = std::max(*file.size, offset + size);
        auto& pages = file.pages;
        const auto* from = static_cast<const char*>(in);
        for (std::size_t done = 0; done < size;) {
            const std::uint64_t at = offset + done;
            const std::uint64_t start = at / kPage * kPage;
            const std::size_t within = static_cast<std::size_t>(at - start);
            const std::size_t n = std::min<std::size_t>(size - done, kPage - within);
            if (auto page = pages.find(start); page != pages.end()) {
                if (page->second.size() < within + n) page->second.resize(within + n, '\0');
                std::memcpy(page->second.data() + within, from + done, n);
            }
            done += n;
        }
        return 0;
    }
    int truncate(int fd, const std::string& path, std::uint64_t size) override
    {
        fileOf(fd) = {};
        return FileAccess::truncate(fd, path, size);
    }
    int size(int fd, const std::string& path, std::uint64_t* out) override
    {
        File& file = fileOf(fd);
        if (!file.size) {
            if (const int err = FileAccess::size(fd, path, out)) return err;
            file.size = *out;
        }
        *out = *file.size;
        return 0;
    }
    int lock(int fd, const std::string& path, const LockSpan& lock, LockMode mode,
             std::chrono::milliseconds patience) override
    {
        if (beforeLock) beforeLock(path);
        const int err = FileAccess::lock(fd, path, lock, mode, patience);
        if (err == 0) fileOf(fd) = {};
        return err;
    }

private:
    static constexpr std::uint64_t kPage = 4096;
    struct File {
        std::map<std::uint64_t, std::string> pages;
        std::optional<std::uint64_t> size;
    };
    File& fileOf(int fd)
    {
        struct stat st {};
        ::fstat(fd, &st);
        return files_[{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}];
    }
    std::map<std::pair<std::uint64_t, std::uint64_t>, File> files_;
};

// TABLE STEPS TAG SEED: through a client cache, adds 1 to the QTY of one of
// the first records (renaming it, a key change, now and then) from the copy
// it read, again after a refusal, or appends a record named TAG and a
// number; sends how much it added and how many records it appended. A lock
// that a busy machine kept from it past the wait's limit is tried again, as
// the user would: what is checked is what the clients leave, not how fast
// each got its locks. Any other failure is said on stderr.
VLDX_PEER(CachedClient)(const PeerArgs& args, PeerIo& io)
{
    const auto failed = [](const Status& s, int code) {
        std::fprintf(stderr, "%s\n", s.toString().c_str());
        return code;
    };
    ClientCache cache;
    auto opened = Table::open(args.at(0), {.files = &cache});
    if (!opened) return failed(opened.status(), 10);
    Table& t = **opened;
    for (const char* index : {"items.ntx", "notes.ntx"})
        if (Status s = t.attachIndex(index); !s) return failed(s, 11);
    std::srand(static_cast<unsigned>(std::stoul(args.at(3))));
    const std::string& tag = args.at(2);
    std::uint32_t added = 0, appended = 0;
    for (int step = 0; step < std::stoi(args.at(1)); ++step) {
        if (std::rand() % 4 == 0) {
            Status s = t.append();
            while (s.code() == StatusCode::InUse) s = t.append();
            if (!s) return failed(s, 12);
            // A write given up leaves the record as appended, blank.
            const std::uint32_t recno = t.recNo();
            for (;;) {
                s = t.putString(1, tag + std::to_string(step));
                if (s) s = t.putString(4, tag);
                if (s) s = t.commit();
                if (s) break;
                if (s.code() != StatusCode::InUse) return failed(s, 12);
                if (s = t.goTo(recno); !s) return failed(s, 12);
            }
            ++appended;
            continue;
        }
        const auto recno = 1 + static_cast<std::uint32_t>(std::rand() % 3);
        for (;;) {
            Status s = t.goTo(recno);
            if (s) s = t.putNumber(2, t.getNumber(2) + 1);
            if (s && std::rand() % 3 == 0) s = t.putString(1, tag + "k" + std::to_string(step));
            if (!s) return failed(s, 13);
            s = t.commit();
            if (s) break;
            // Refused, or given up: nothing was written either way.
            if (s.code() != StatusCode::Changed && s.code() != StatusCode::InUse) return failed(s, 14);
        }
        ++added;
    }
    io.sendNumber(added);
    io.sendNumber(appended);
    return 0;
}

TEST(ShareCache, ClientsWithCachesMadeFreshAtLocksLoseNothing)
{
    tabletest::Dir dir;
    const std::string dbf = dir / "items.dbf";
    ASSERT_TRUE(Table::create(dbf, tabletest::smallLayout()));
    {
        auto table = tabletest::openOrFail(dbf);
        ASSERT_TRUE(table->createIndex("items", "name") && table->createIndex("notes", "note"));
        tabletest::appendNames(*table, {"a", "b", "c"});
    }
    std::vector<std::unique_ptr<Peer>> clients;
    for (const char* tag : {"x", "y", "z"})
        clients.push_back(std::make_unique<Peer>("CachedClient", PeerArgs{dbf, "200", tag, std::to_string(tag[0])}));
    std::uint32_t added = 0, appended = 0;
    for (auto& client : clients) {
        std::uint32_t a = 0, b = 0;
        EXPECT_TRUE(client->readNumber(&a) && client->readNumber(&b));
        EXPECT_EQ(client->wait(), 0);
        added += a;
        appended += b;
    }
    const testing::DbfFile file = testing::readDbf(dbf);
    ASSERT_EQ(file.records.size(), 3 + appended) << "an append was lost or overwritten";
    std::set<std::string> names;
    double total = 0;
    for (const std::string& record : file.records) {
        names.insert(record.substr(1, 10));
        total += std::strtod(record.substr(11, 6).c_str(), nullptr);
    }
    EXPECT_EQ(total, added) << "a change was lost";
    EXPECT_EQ(names.count(std::string(10, ' ')), 0u) << "a blank record";
    for (const char* index : {"items.ntx", "notes.ntx"}) {
        SCOPED_TRACE(index);
        testing::expectEveryRecordOnceUnderItsKey(dbf, dir / index);
    }
}

// The count of an index against its table, made under the index's lock,
// meets records that another machine appended and keyed since this client
// last locked the table.
TEST(ShareCache, AnIndexKeyedByAnotherMachineSinceTheTablesLastLockIsCountedWhole)
{
    tabletest::Dir dir;
    const std::string dbf = dir / "items.dbf";
    ASSERT_TRUE(Table::create(dbf, tabletest::smallLayout()));
    {
        auto table = tabletest::openOrFail(dbf);
        ASSERT_TRUE(table->createIndex("items", "name"));
        tabletest::appendNames(*table, {"a", "b", "c"});
    }
    ClientCache cache;
    auto opened = Table::open(dbf, {.files = &cache});
    ASSERT_TRUE(opened) << opened.status().toString();
    int appended = 0;
    cache.beforeLock = [&](const std::string& path) {
        if (!path.ends_with(".ntx")) return;
        ++appended;
        Peer other("Script", PeerArgs{dbf, "open", "index:items.ntx", "append",
                                      "put:1=other" + std::to_string(appended), "commit", "close"});
        EXPECT_EQ(other.wait(), 0);
    };
    const Status attached = (*opened)->attachIndex("items.ntx");
    cache.beforeLock = nullptr;
    ASSERT_TRUE(attached) << attached.toString();
    opened->reset();
    EXPECT_EQ(testing::readDbf(dbf).records.size(), 3u + appended);
    testing::expectEveryRecordOnceUnderItsKey(dbf, dir / "items.ntx");
}

}  // namespace
}  // namespace vldx::xbase
