/*
 * Checks when missingDesktopSession reports no desktop session. It reports one unless DISPLAY or
 * WAYLAND_DISPLAY is non-empty, QT_QPA_PLATFORM is set, or a -platform or --platform argument is
 * passed. The environment is read through a lookup function, so the real environment is never
 * consulted.
 */
#include "platform/ui/desktop_session.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vldx::ui {
namespace {

TEST(DesktopSessionTest, AStartNeedsADisplayOrANamedPlatform)
{
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<const char*> args;
        bool missing;
    };
    const Case cases[] = {
        {{}, {}, true},
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, {}, true},
        {{{"DISPLAY", ":0"}}, {}, false},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, {}, false},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, {}, false},  // how the tests run
        {{}, {"-platform", "offscreen"}, false},
        {{}, {"--platform", "offscreen"}, false},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"vorlandex2"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // The lookup returns null for any name the case does not set.
        const auto missing = missingDesktopSession(static_cast<int>(argv.size()), argv.data(), [&](const char* name) {
            const auto it = c.env.find(name);
            return it == c.env.end() ? static_cast<const char*>(nullptr) : it->second.c_str();
        });
        EXPECT_EQ(missing.has_value(), c.missing) << c.env.size() << " " << c.args.size();
        // Whenever a missing session is reported, the report is always kNoDesktopSession.
        EXPECT_EQ(missing.value_or(kNoDesktopSession), kNoDesktopSession);
    }
}

}  // namespace
}  // namespace vldx::ui
