// A program that starts a child as the application starts the engine and
// then waits to be ended. Its arguments: the folder to work in and the
// script the child runs there. It writes its own process id to keeper.pid
// once the child has been started, and calls exit(1), as the window system
// does when the display goes, once a file named "exit" appears there.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/runtime/process.h"

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    vldx::process::endChildrenWithProgram();
    const std::string dir = argv[1];
    vldx::process::PosixLauncher launcher;
    const vldx::process::StartResult started = launcher.start("/bin/sh", {argv[2]}, dir);
    if (!started.process) return 3;
    std::ofstream(dir + "/keeper.pid.part", std::ios::binary) << ::getpid();
    // Renamed into place: the test reads the id only once it is whole.
    std::filesystem::rename(dir + "/keeper.pid.part", dir + "/keeper.pid");
    while (!std::filesystem::exists(dir + "/exit")) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::exit(1);
}
