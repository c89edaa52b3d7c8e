#pragma once
// The program's start: the run-wide table settings, the opening dialog, the
// shell window, and the message loop until the shell closes.

#include <memory>
#include <string>

namespace vldx::shell {

class VldxShellWindow;

class App {
public:
    // The executable's folder, as the file system's bytes.
    static std::string programDirectory();
    // Makes the executable's folder (`applicationDir`) the application's
    // current directory, where PATH.DBF, the example database and the other
    // programs are, whatever the working directory the program was started
    // from.
    static void useProgramDirectory(const std::string& applicationDir);
    // Everything of the start up to the message loop: settings, the opening
    // dialog (modal), the shell built (with its start-up settings) and shown in
    // the normal state, and the events already waiting run once.
    std::unique_ptr<VldxShellWindow> openShell();
    // openShell, then the message loop until the shell has closed; returns the loop's exit code.
    int start();
};

}  // namespace vldx::shell
