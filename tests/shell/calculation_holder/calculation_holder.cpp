// A program that starts a calculation as the application does and then waits
// to be killed. Its arguments: the program directory and the deck. Once the
// engine has been started it writes its own process id to holder.pid in the
// program directory; when the run is refused it exits with 1.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/process.h"
#include "shell/commands/calculation_run.h"

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    vldx::process::endChildrenWithProgram();
    const std::string dir = argv[1];
    vldx::shell::CalculationRun run(dir);
    if (run.start(argv[2])) return 1;
    std::ofstream(dir + "/holder.pid.part", std::ios::binary) << ::getpid();
    // Renamed into place: the test reads the id only once it is whole.
    std::filesystem::rename(dir + "/holder.pid.part", dir + "/holder.pid");
    for (;;) ::pause();
}
