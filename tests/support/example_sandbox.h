#pragma once
// The example database the build writes, copied into a fresh folder of its
// own for one test: the table search path and the database directory point at
// the copy, deleted records are hidden and tables open shared, and everything
// is put back and removed at the end. With a program folder, the program
// directory's run-table is copied beside the database and the search path
// reaches it after the database.
//
// damage() overwrites bytes inside a file as a disk fault or a copy cut short
// leaves them, for the tests of damaged tables and indexes.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/runtime/files.h"
#include "platform/runtime/search_path.h"
#include "platform/runtime/temp_dir.h"
#include "tables/directories.h"
#include "tables/run_settings.h"

namespace vldx::testing {

class ExampleSandbox {
public:
    struct Options {
        bool programFolder = false;  // a program folder with the run-table
        bool indexes = true;         // false: the copy has no index files
    };

    ExampleSandbox() : ExampleSandbox(Options{}) {}
    explicit ExampleSandbox(Options options)
        : database_(root_ / "db"), program_(options.programFolder ? root_ / "program" : std::string())
    {
        namespace fs = std::filesystem;
        const std::string example = std::string(VLDX_TEST_PROGRAM_DIR) + "/Example";
        if (!fs::is_directory(example)) ADD_FAILURE() << "the build makes " << example;
        fs::create_directories(database_);
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(example, ec)) {
            std::string extension = entry.path().extension().string();
            for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const bool index = extension == ".ntx";
            if (entry.is_regular_file() && (options.indexes || !index))
                fs::copy_file(entry.path(), fs::path(database_) / entry.path().filename());
        }
        std::string searchPath = database_;
        if (options.programFolder) {
            fs::create_directories(program_);
            fs::copy_file(std::string(VLDX_TEST_PROGRAM_DIR) + "/RRWRUNIN.DBF", program_ + "/RRWRUNIN.DBF");
            directories::setProgramDirectory(program());
            searchPath += ";" + program_;
        }
        searchpath::set(searchPath);
        directories::setDatabaseDirectory(database());
        hidden_ = tables::deletedHidden();
        tables::setDeletedHidden(true);
    }
    ~ExampleSandbox()
    {
        searchpath::set("");
        directories::setDatabaseDirectory("");
        if (!program_.empty()) directories::setProgramDirectory("");
        tables::setDeletedHidden(hidden_);
    }
    ExampleSandbox(const ExampleSandbox&) = delete;
    ExampleSandbox& operator=(const ExampleSandbox&) = delete;

    // The database folder, without and with the closing slash.
    const std::string& path() const { return database_; }
    std::string database() const { return database_ + "/"; }
    // The program folder with its closing slash; "" without one.
    std::string program() const { return program_.empty() ? std::string() : program_ + "/"; }
    // The folder that holds both, for files of a test's own.
    const std::string& root() const { return root_.path(); }

    std::string operator/(std::string_view name) const { return database_ + "/" + std::string(name); }
    // A file of the database as the folder spells it (names match without regard to case).
    std::string file(std::string_view name) const { return files::find(*this / name).value_or(*this / name); }
    std::string write(std::string_view name, std::string_view content) const
    {
        const std::string full = *this / name;
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }
    std::string read(std::string_view name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Overwrites `length` bytes of the file from `offset` on with a pattern no
    // valid table or index page holds there.
    void damage(std::string_view name, std::uint64_t offset, std::size_t length) const
    {
        std::fstream f(file(name), std::ios::binary | std::ios::in | std::ios::out);
        ASSERT_TRUE(f) << name;
        f.seekp(static_cast<std::streamoff>(offset));
        for (std::size_t i = 0; i < length; ++i) f.put(static_cast<char>(0xFF - (i % 7)));
        ASSERT_TRUE(f) << name << " is shorter than " << offset + length << " bytes";
    }

private:
    TempDir root_;
    std::string database_;
    std::string program_;
    bool hidden_ = true;
};

}  // namespace vldx::testing
