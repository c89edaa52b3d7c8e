#pragma once
// The C library switched to a user's locale, the way the window layer switches
// it at start: German, whose decimal separator is a comma, or Turkish, whose
// upper case of 'i' is no ASCII letter. The locale is compiled for the test run
// with localedef into a temporary folder that LOCPATH names, so that no machine
// needs it installed.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "platform/runtime/process.h"

namespace vldx::testing {

class UserLocale {
public:
    // `name` as localedef knows it ("de_DE"), in UTF-8. Fails the test when the
    // locale cannot be made or chosen.
    explicit UserLocale(const std::string& name) { choose(name); }
    ~UserLocale()
    {
        std::setlocale(LC_ALL, saved_.c_str());
        ::unsetenv("LOCPATH");
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

private:
    void choose(const std::string& name)
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        saved_ = current ? current : "C";
        const std::string& folder = compiled(name);
        ASSERT_FALSE(folder.empty()) << "localedef could not compile " << name << ".UTF-8";
        ::setenv("LOCPATH", folder.c_str(), 1);
        ASSERT_NE(std::setlocale(LC_ALL, (name + ".UTF-8").c_str()), nullptr) << name << ".UTF-8 from " << folder;
    }

    // The folder holding the compiled locale, made once per locale and test
    // program and removed at its end; "" when localedef failed.
    static const std::string& compiled(const std::string& name)
    {
        struct Folder {
            std::string path;
            explicit Folder(const std::string& name)
            {
                std::string pattern = (std::filesystem::temp_directory_path() / "vldx-locale-XXXXXX").string();
                if (!::mkdtemp(pattern.data())) return;
                const process::ExitStatus status = process::PosixLauncher().run(
                    "/usr/bin/localedef", {"-i", name, "-f", "UTF-8", pattern + "/" + name + ".UTF-8"}, pattern);
                std::error_code ignored;
                if (status.ok())
                    path = pattern;
                else
                    std::filesystem::remove_all(pattern, ignored);
            }
            ~Folder()
            {
                std::error_code ignored;
                if (!path.empty()) std::filesystem::remove_all(path, ignored);
            }
        };
        static std::map<std::string, Folder> folders;
        return folders.try_emplace(name, name).first->second.path;
    }

    std::string saved_;
};

// German: numbers written with a decimal comma.
class CommaLocale : public UserLocale {
public:
    CommaLocale() : UserLocale("de_DE") { EXPECT_STREQ(std::localeconv()->decimal_point, ","); }
};

}  // namespace vldx::testing
