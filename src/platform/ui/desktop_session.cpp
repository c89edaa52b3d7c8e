#include "platform/ui/desktop_session.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vldx::ui {

namespace {
bool named(const EnvironmentLookup& env, const char* variable)
{
    const char* value = env(variable);
    return value && *value;
}

QtMessageHandler previous = nullptr;

// What Qt said while the application was built, passed on once it stands:
// when the platform fails, its warnings only lead up to the advice.
struct HeldMessage {
    QtMsgType type;
    QString text;
};
std::vector<HeldMessage>& held()
{
    static std::vector<HeldMessage> messages;
    return messages;
}

void watchStart(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) {
        held().push_back({type, message});
        return;
    }
    // A fatal message while the application is built is the platform's
    // failure to start; Qt would abort right after it.
    std::fprintf(stderr, "%s\n", kNoDesktopSession);
    std::fflush(stderr);
    std::_Exit(1);
}
}  // namespace

std::optional<std::string> missingDesktopSession(int argc, const char* const* argv, const EnvironmentLookup& env)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return std::nullopt;
    if (named(env, "QT_QPA_PLATFORM") || named(env, "DISPLAY") || named(env, "WAYLAND_DISPLAY")) return std::nullopt;
    return std::string(kNoDesktopSession);
}

DesktopSessionWatch::DesktopSessionWatch() { previous = qInstallMessageHandler(watchStart); }

DesktopSessionWatch::~DesktopSessionWatch()
{
    qInstallMessageHandler(previous);
    std::vector<HeldMessage> messages;
    messages.swap(held());
    for (const HeldMessage& m : messages) {
        if (previous)
            previous(m.type, QMessageLogContext(), m.text);
        else
            qt_message_output(m.type, QMessageLogContext(), m.text);
    }
}

}  // namespace vldx::ui
