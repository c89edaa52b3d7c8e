#pragma once
// Helpers of the table tests: scratch directories, writable copies of the
// reference tables and a small table layout to write into.

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/fs.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/temp_dir.h"
#include "xbase/field.h"
#include "xbase/table.h"

namespace vldx::xbase::tabletest {

using Dir = vldx::testing::TempDir;

inline std::string fixturePath(const std::string& name) { return std::string(VLDX_FIXTURES_DIR) + "/" + name; }

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A writable copy of a reference file inside `dir`, under the same name.
inline std::string copyFixture(const Dir& dir, const std::string& name)
{
    const std::string target = dir / name;
    writeBytes(target, readBytes(fixturePath(name)));
    return target;
}

// Makes a file this process cannot open for writing, or a folder it cannot
// add a file to, while in scope: by its mode, or for a user whom modes do not
// stop, by the immutable flag where the file system and the user's rights
// allow it.
class Unwritable {
public:
    explicit Unwritable(const std::string& path) : path_(path), folder_(std::filesystem::is_directory(path))
    {
        ::chmod(path.c_str(), folder_ ? 0555 : 0444);
        if (writable()) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            int flags = 0;
            immutable_ = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                         (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
            if (fd >= 0) ::close(fd);
        }
    }
    ~Unwritable()
    {
        if (immutable_) {
            const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) ::close(fd);
        }
        ::chmod(path_.c_str(), folder_ ? 0755 : 0644);
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;
    explicit operator bool() const { return !writable(); }

private:
    bool writable() const
    {
        // A folder cannot be opened for writing at all; access() asks the
        // question its new files would.
        if (folder_) return ::access(path_.c_str(), W_OK) == 0;
        const int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    }
    std::string path_;
    bool folder_ = false;
    bool immutable_ = false;
};

// NAME C10, QTY N6.2, OK L1, NOTE C5: one field of each kind the engine writes.
inline std::vector<FieldInfo> smallLayout()
{
    return {{"NAME", FieldType::Character, 10, 0},
            {"QTY", FieldType::Numeric, 6, 2},
            {"OK", FieldType::Logical, 1, 0},
            {"NOTE", FieldType::Character, 5, 0}};
}

inline std::unique_ptr<Table> openOrFail(const std::string& path, OpenOptions options = {})
{
    auto table = Table::open(path, options);
    if (!table) {
        ADD_FAILURE() << table.status().toString();
        return nullptr;
    }
    return std::move(*table);
}

// A test on a new, empty table of the small layout, open in `table`.
class SmallTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir / "items.dbf";
        ASSERT_TRUE(Table::create(path, smallLayout()));
        table = openOrFail(path);
        ASSERT_TRUE(table);
    }
    Dir dir;
    std::string path;
    std::unique_ptr<Table> table;
};

// Appends one record per name into NAME, committing each.
inline void appendNames(Table& table, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        ASSERT_TRUE(table.append()) << table.status().toString();
        ASSERT_TRUE(table.putString(1, name)) << table.status().toString();
        ASSERT_TRUE(table.commit()) << table.status().toString();
    }
}

// The numbers of the records the table visits from the top, in its order.
inline std::vector<std::uint32_t> walkRecnos(Table& table)
{
    std::vector<std::uint32_t> recnos;
    EXPECT_TRUE(table.goTop());
    while (!table.eof()) {
        recnos.push_back(table.recNo());
        if (!table.skip(1)) {
            ADD_FAILURE() << table.status().toString();
            break;
        }
    }
    return recnos;
}

// The NAME values of the records the table visits from the top, trailing blanks removed.
inline std::vector<std::string> walkNames(Table& table)
{
    std::vector<std::string> names;
    EXPECT_TRUE(table.goTop());
    while (!table.eof()) {
        std::string name = table.getString(1);
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
        EXPECT_TRUE(table.skip(1));
    }
    return names;
}

}  // namespace vldx::xbase::tabletest
