#pragma once
// Helpers of the index tests: a plain reader of the reference tables and order
// lists, independent of the engine's table code, and scratch directories. The
// file helpers are those of the table tests.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "table_test_support.h"
#include "xbase/field.h"
#include "xbase/ntx_index.h"

namespace vldx::xbase::testing {

using tabletest::fixturePath;
using tabletest::readBytes;
using tabletest::writeBytes;

struct DbfFile {
    std::vector<FieldInfo> fields;
    std::vector<std::string> records;  // every whole record in the file, deletion flag first
    std::uint32_t stated = 0;          // the header's count
    bool deleted(std::uint32_t recno) const { return records.at(recno - 1)[0] == '*'; }
};

inline DbfFile readDbf(const std::string& path)
{
    const std::string d = readBytes(path);
    auto u16 = [&](std::size_t o) {
        return static_cast<unsigned>(static_cast<unsigned char>(d[o]) | (static_cast<unsigned char>(d[o + 1]) << 8));
    };
    const std::uint32_t count = u16(4) | (u16(6) << 16);
    const unsigned headerLength = u16(8), recordLength = u16(10);
    DbfFile dbf;
    for (std::size_t o = 32; o + 32 <= headerLength && d[o] != '\r'; o += 32) {
        FieldInfo f;
        f.name = std::string(d.data() + o, strnlen(d.data() + o, 11));
        f.type = static_cast<FieldType>(d[o + 11]);
        f.length = static_cast<unsigned char>(d[o + 16]);
        f.decimals = static_cast<unsigned char>(d[o + 17]);
        dbf.fields.push_back(f);
    }
    dbf.stated = count;
    // Every whole record, as programs that count by the file's size see them.
    for (std::size_t at = headerLength; recordLength > 0 && at + recordLength <= d.size(); at += recordLength)
        dbf.records.push_back(d.substr(at, recordLength));
    return dbf;
}

// The "recno<TAB>key" lines of an order list, comments left out.
inline std::vector<NtxEntry> readOrder(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<NtxEntry> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        out.push_back(NtxEntry{line.substr(tab + 1), static_cast<std::uint32_t>(std::stoul(line.substr(0, tab)))});
    }
    return out;
}

// A fresh directory under the build tree, removed with its files at the end of the scope.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name)
        : path_(std::string(VLDX_BINARY_DIR) + "/ntx_scratch/" + name + "_" + std::to_string(::getpid()))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // A writable copy of a reference file.
    std::string copy(const std::string& fixtureName) const
    {
        const std::string to = file(fixtureName);
        writeBytes(to, readBytes(fixturePath(fixtureName)));
        return to;
    }

private:
    std::string path_;
};

// Files as they were when kept, put back before each case of a test; the
// undo journal beside a kept index goes too.
class KeptFiles {
public:
    KeptFiles() = default;
    explicit KeptFiles(std::vector<std::string> paths) : paths_(std::move(paths))
    {
        for (const std::string& path : paths_) bytes_.push_back(readBytes(path));
    }
    void restore() const
    {
        for (std::size_t i = 0; i < paths_.size(); ++i) {
            const std::filesystem::path path(paths_[i]);
            std::filesystem::remove(path.parent_path() / ("." + path.filename().string() + ".undo"));
            writeBytes(paths_[i], bytes_[i]);
        }
    }

private:
    std::vector<std::string> paths_;
    std::vector<std::string> bytes_;
};

// The files of a folder as they are at one moment: a process stopped then
// leaves exactly these, since a stop writes nothing more. restore() makes
// the folder hold them again, and no other file.
class FolderState {
public:
    explicit FolderState(std::string dir) : dir_(std::move(dir))
    {
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            if (entry.is_regular_file())
                files_.emplace_back(entry.path().filename().string(), readBytes(entry.path().string()));
    }
    void restore() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(entry.path());
        for (const auto& [name, bytes] : files_) writeBytes(dir_ + "/" + name, bytes);
    }

private:
    std::string dir_;
    std::vector<std::pair<std::string, std::string>> files_;
};

// Every entry of the index in order, walking forward (or backward, then reversed).
inline Result<std::vector<NtxEntry>> walk(NtxIndex& index, bool backward = false)
{
    std::vector<NtxEntry> out;
    auto at = backward ? index.last() : index.first();
    while (at && *at) {
        out.push_back(**at);
        at = backward ? index.prev(**at) : index.next(**at);
    }
    if (!at) return at.status();
    if (backward) std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace vldx::xbase::testing
