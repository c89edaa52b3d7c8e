#pragma once
// The C library switched to a German locale, whose decimal separator is a
// comma, the way the window layer switches it to the user's locale at start.
// The locale is compiled for the test run with localedef into a temporary
// folder that LOCPATH names, so that no machine needs it installed.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/runtime/process.h"

namespace vldx::testing {

class CommaLocale {
public:
    // Fails the test when the locale cannot be made or chosen.
    CommaLocale() { choose(); }
    ~CommaLocale()
    {
        std::setlocale(LC_ALL, saved_.c_str());
        ::unsetenv("LOCPATH");
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

private:
    void choose()
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        saved_ = current ? current : "C";
        const std::string& folder = compiled();
        ASSERT_FALSE(folder.empty()) << "localedef could not compile de_DE.UTF-8";
        ::setenv("LOCPATH", folder.c_str(), 1);
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 from " << folder;
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }

    // The folder holding the compiled locale, made once per test program and
    // removed at its end; "" when localedef failed.
    static const std::string& compiled()
    {
        struct Folder {
            std::string path;
            Folder()
            {
                std::string pattern = (std::filesystem::temp_directory_path() / "vldx-locale-XXXXXX").string();
                if (!::mkdtemp(pattern.data())) return;
                const process::ExitStatus status = process::PosixLauncher().run(
                    "/usr/bin/localedef", {"-i", "de_DE", "-f", "UTF-8", pattern + "/de_DE.UTF-8"}, pattern);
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
        static const Folder folder;
        return folder.path;
    }

    std::string saved_;
};

}  // namespace vldx::testing
