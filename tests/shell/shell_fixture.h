/*
 * ShellFixture makes a fresh temporary program directory per test and points the current directory
 * and the run-wide settings at it in SetUp. Its TearDown returns to the previous directory and
 * removes the tree. Its static helpers create, fill and read tables through xbase::Table.
 * ShellWindowFixture runs the start-up settings over that directory and installs a recording
 * launcher before building the window. Its TearDown undoes these in reverse: the window first,
 * then the launcher, then the base fixture.
 */
#pragma once
// A program directory of its own per test: PATH.DBF, an Example database and a
// Resource template made from the table descriptions, the application's
// current directory pointing at it, and the dialogs answered by script.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/current_directory.h"
#include "platform/runtime/files.h"
#include "platform/runtime/process.h"
#include "platform/runtime/recording_launcher.h"
#include "platform/runtime/search_path.h"
#include "platform/ui/scripted_dialogs.h"
#include "shell/run_globals.h"
#include "shell/startup_settings.h"
#include "shell/vldx_shell_window.h"
#include "support/status_check.h"
#include "tables/directories.h"
#include "tables/registry.h"
#include "tables/run_settings.h"
#include "xbase/table.h"

namespace vldx::testing {

using Record = std::vector<std::pair<std::string, std::string>>;  // field, value

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place with a unique name and creates the folder;
        // if it fails the run aborts rather than letting tests write somewhere shared.
        std::string pattern = (std::filesystem::temp_directory_path() / "vldx-shell-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
        program_ = root_ + "/program/";
        std::filesystem::create_directories(program_ + "Example");
        std::filesystem::create_directories(program_ + "Resource");
        // The current directory is saved before the change so that TearDown can return to it.
        previousDir_ = vldx::currentdir::get();
        vldx::currentdir::change(program_);
        vldx::tables::setDeletedHidden(true);
        // Run-wide values left by an earlier test.
        vldx::shell::setIoDirectory("");
        vldx::shell::caseLists() = {};
        vldx::directories::setProgramDirectory("");
        vldx::directories::setDatabaseDirectory("");
        // PATH.DBF and Resource/MAIN.DBF are created without records, so every start-up in a test
        // first meets an empty settings file.
        makeDatabase(program_ + "Example/");
        makeTable("WHATPATH", program_ + "PATH.DBF", {});
        makeTable("MAIN", program_ + "Resource/MAIN.DBF", {});
    }

    void TearDown() override
    {
        vldx::currentdir::change(previousDir_);
        vldx::searchpath::set("");
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // The tables start-up reads: the aerosol table, PASQUILL, NORMAL and MAIN.
    void makeDatabase(const std::string& dir)
    {
        std::filesystem::create_directories(dir);
        makeTable("RIDUDE", dir + vldx::tables::findTable("RIDUDE")->fileName, {});
        makeTable("PASQUILL", dir + vldx::tables::findTable("PASQUILL")->fileName, {});
        makeTable("NORMAL", dir + vldx::tables::findTable("NORMAL")->fileName, {});
        makeTable("MAIN", dir + vldx::tables::findTable("MAIN")->fileName, {});
    }

    static void makeTable(const std::string& className, const std::string& path, const std::vector<Record>& records)
    {
        const auto* description = vldx::tables::findTable(className);
        ASSERT_NE(description, nullptr) << className;
        // A failing ASSERT here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(vldx::xbase::Table::create(path, description->layout()).isOk()) << path;
        if (!records.empty()) appendRecords(path, records);
    }

    static void appendRecords(const std::string& path, const std::vector<Record>& records)
    {
        // The table is opened neither shared nor read-only. Each record is appended, then each
        // field is found by name; position 0 means the table has no such field.
        auto opened = vldx::xbase::Table::open(path, {false, false});
        ASSERT_TRUE(opened.isOk()) << path;
        auto& table = *opened.value();
        for (const Record& record : records) {
            ASSERT_TRUE(table.append().isOk());
            for (const auto& [field, value] : record) {
                const int pos = table.fieldPos(field);
                ASSERT_NE(pos, 0) << field;
                ASSERT_TRUE(table.putString(pos, value).isOk()) << field;
            }
        }
        ASSERT_TRUE(table.close().isOk());
    }

    static std::vector<std::string> column(const std::string& path, const std::string& field)
    {
        std::vector<std::string> values;
        // The table is opened shared and read-only; one that cannot be opened yields an empty
        // list, not a failure.
        auto opened = vldx::xbase::Table::open(path, {true, true});
        if (!opened) return values;
        auto& table = *opened.value();
        for (vldx::testing::expectOk(table.goTop()); !table.eof(); vldx::testing::expectOk(table.skip(1)))
            values.push_back(table.getString(table.fieldPos(field)));
        return values;
    }

    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string pathDbf() const { return program_ + "PATH.DBF"; }
    // Only the first record's DBFPATH counts, with the blanks that pad the fixed-width field cut
    // off; "<no record>" makes an empty table fail comparisons readably.
    std::string storedDbfPath() const
    {
        const auto values = column(pathDbf(), "DBFPATH");
        if (values.empty()) return "<no record>";
        std::string v = values.front();
        while (!v.empty() && v.back() == ' ') v.pop_back();
        return v;
    }

    std::string root_;
    std::string program_;
    std::string previousDir_;
    // Lives for the whole test, so every dialog the code under test opens is answered from queued
    // answers and recorded for checks.
    vldx::ui::ScriptedDialogs dialogs_;
};

// The shell window over that program directory, its start-up settings read,
// and outside programs recorded instead of started.
class ShellWindowFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The settings are read before the window is built with SkipSettings, so it finds the
        // directories already set.
        vldx::shell::runStartupSettings(nullptr);
        vldx::process::setLauncher(&launcher_);
        shell_ = std::make_unique<vldx::shell::VldxShellWindow>(vldx::shell::VldxShellWindow::Startup::SkipSettings);
    }
    void TearDown() override
    {
        // The window goes first, while the launcher it may use is still installed.
        shell_.reset();
        vldx::process::setLauncher(nullptr);
        ShellFixture::TearDown();
    }

    vldx::process::RecordingLauncher launcher_;
    std::unique_ptr<vldx::shell::VldxShellWindow> shell_;
};

}  // namespace vldx::testing
