// A program that writes the folder it takes for its own, as the start-up of
// the application finds it, into the file its one argument names.

#include <QCoreApplication>
#include <fstream>

#include "shell/app.h"

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    if (argc != 2) return 2;
    std::ofstream out(argv[1], std::ios::binary);
    out << vldx::shell::App::programDirectory();
    out.close();
    return out ? 0 : 1;
}
