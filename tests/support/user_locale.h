#pragma once
// The C library switched to a user's locale, the way the window layer switches
// it at start: German, whose decimal separator is a comma, or Turkish, whose
// upper case of 'i' is no ASCII letter, or a single-byte one, whose letters
// include bytes above 127. The locale is compiled for the test run with
// localedef into a temporary folder that LOCPATH names, so that no machine
// needs it installed.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "platform/runtime/process.h"

namespace vldx::testing {

class UserLocale {
public:
    // `name` as localedef knows it ("de_DE"), in the character set `charmap`.
    // Fails the test when the locale cannot be made or chosen.
    explicit UserLocale(const std::string& name, const std::string& charmap = "UTF-8") { choose(name + "." + charmap); }
    ~UserLocale()
    {
        std::setlocale(LC_ALL, saved_.c_str());
        ::unsetenv("LOCPATH");
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

private:
    void choose(const std::string& locale)
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        saved_ = current ? current : "C";
        const std::string& folder = compiled(locale);
        ASSERT_FALSE(folder.empty()) << "localedef could not compile " << locale;
        ::setenv("LOCPATH", folder.c_str(), 1);
        ASSERT_NE(std::setlocale(LC_ALL, locale.c_str()), nullptr) << locale << " from " << folder;
    }

    // The folder holding the compiled locale ("de_DE.UTF-8"), made once per
    // locale and test program and removed at its end; "" when localedef failed.
    static const std::string& compiled(const std::string& locale)
    {
        struct Folder {
            std::string path;
            explicit Folder(const std::string& locale)
            {
                std::string pattern = (std::filesystem::temp_directory_path() / "vldx-locale-XXXXXX").string();
                if (!::mkdtemp(pattern.data())) return;
                const auto dot = locale.find('.');
                const process::ExitStatus status = process::PosixLauncher().run(
                    "/usr/bin/localedef",
                    {"-i", locale.substr(0, dot), "-f", locale.substr(dot + 1), pattern + "/" + locale}, pattern);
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
        return folders.try_emplace(locale, locale).first->second.path;
    }

    std::string saved_;
};

// The users' locales that touch what the program reads and writes: decimal
// commas, Turkish casing, and single-byte sets whose letters go above 127.
struct LocaleName {
    std::string name, charmap;
};
inline const std::vector<LocaleName>& userLocales()
{
    static const std::vector<LocaleName> all{
        {"de_DE", "UTF-8"}, {"fr_FR", "UTF-8"}, {"tr_TR", "UTF-8"}, {"en_US", "ISO-8859-1"}, {"de_DE", "ISO-8859-1"}};
    return all;
}

// German: numbers written with a decimal comma.
class CommaLocale : public UserLocale {
public:
    CommaLocale() : UserLocale("de_DE") { EXPECT_STREQ(std::localeconv()->decimal_point, ","); }
};

}  // namespace vldx::testing
