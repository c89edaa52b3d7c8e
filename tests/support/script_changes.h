#pragma once
// A table file changed the way programs that do not keep its NTX files change
// it: a script's DBF library appends, changes a field in place, packs; a
// spreadsheet saves the whole table anew, with header bytes 12-31 as zeros
// and the records marked deleted left out, or stops writing at a row it
// cannot store. The bytes are changed here directly, so that no index sees it.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "xbase/table.h"

namespace vldx::testing {

class ScriptedTable {
public:
    explicit ScriptedTable(std::string path) : path_(std::move(path))
    {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        bytes_ = all.str();
    }
    // Writes the bytes back, as the program that changed them closes the file.
    void save() const
    {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    }

    std::uint32_t count() const { return get32(4); }
    std::size_t recordLength() const { return get16(10); }
    std::string record(std::uint32_t recno) const { return bytes_.substr(offset(recno), recordLength()); }
    // The bytes of field text `value` at `at` (past the deletion flag) in record `recno`.
    void put(std::uint32_t recno, std::size_t at, std::string_view value)
    {
        bytes_.replace(offset(recno) + at, value.size(), value);
    }
    // A record after the last, the count raised, the end mark after it.
    void append(const std::string& record)
    {
        bytes_.resize(offset(count() + 1));
        bytes_ += record;
        bytes_ += '\x1A';
        setCount(count() + 1);
    }
    // Record `recno` taken out and the later ones moved up, as a pack does.
    void remove(std::uint32_t recno)
    {
        bytes_.erase(offset(recno), recordLength());
        setCount(count() - 1);
    }
    // The table saved anew by a spreadsheet with `record` as its first row:
    // records marked deleted left out, header bytes 12-31 written as zeros.
    void saveWithFirstRow(const std::string& record)
    {
        for (std::uint32_t r = count(); r >= 1; --r)
            if (bytes_[offset(r)] == '*') remove(r);
        bytes_.insert(offset(1), record);
        setCount(count() + 1);
        zeroReserved();
    }
    // The rows from `kept` + 1 on never written: the count says `kept`.
    void cutAfter(std::uint32_t kept)
    {
        bytes_.resize(offset(kept + 1));
        bytes_ += '\x1A';
        setCount(kept);
    }
    // Header bytes 12-31 as zeros, as a program that writes the header anew leaves them.
    void zeroReserved() { bytes_.replace(12, 20, std::string(20, '\0')); }

private:
    std::size_t offset(std::uint32_t recno) const { return get16(8) + (recno - 1) * recordLength(); }
    std::uint32_t get16(std::size_t at) const
    {
        return static_cast<unsigned char>(bytes_[at]) | static_cast<unsigned char>(bytes_[at + 1]) << 8;
    }
    std::uint32_t get32(std::size_t at) const { return get16(at) | get16(at + 2) << 16; }
    void setCount(std::uint32_t n)
    {
        for (int i = 0; i < 4; ++i) bytes_[4 + static_cast<std::size_t>(i)] = static_cast<char>(n >> (8 * i));
    }

    std::string path_;
    std::string bytes_;
};

// An index left behind its table in the way every open refuses: records
// appended with their keys here, then taken off the table again by a program
// that does not keep the index (a spreadsheet that stopped short of the last
// rows): the index names records past the table's end. Two of them, since
// the mark of the last change sets the entries of the last one right at the
// next open, which this makes. The table keeps the records it had.
inline void leaveIndexBehind(const std::string& dbf, const std::vector<std::string>& indexes)
{
    const std::uint32_t kept = ScriptedTable(dbf).count();
    {
        auto table = xbase::Table::open(dbf);
        ASSERT_TRUE(table) << table.status().toString();
        Status s;
        for (const std::string& index : indexes)
            if (s) s = (*table)->attachIndex(index);
        for (int i = 0; i < 2 && s; ++i) s = (*table)->append() ? (*table)->commit() : (*table)->status();
        ASSERT_TRUE(s && (*table)->close()) << s.toString();
    }
    ScriptedTable table(dbf);
    table.cutAfter(kept);
    table.save();
    // The first open sets right the last one, which the mark names, then refuses.
    for (const std::string& index : indexes) {
        auto again = xbase::Table::open(dbf);
        ASSERT_TRUE(again) << again.status().toString();
        ASSERT_FALSE((*again)->attachIndex(index)) << index << " was not left behind";
    }
}

}  // namespace vldx::testing
