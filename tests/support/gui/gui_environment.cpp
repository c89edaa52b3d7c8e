// One QApplication for the whole test program, created before any test runs;
// the program's own where the test program links the shell.
#include <QApplication>
#include <gtest/gtest.h>

#ifdef VLDX_SHELL_APPLICATION
#include "shell/application.h"
using TestApplication = vldx::shell::Application;
#else
using TestApplication = QApplication;
#endif

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "vldx_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) app_ = new TestApplication(argc, argv);
    }
    void TearDown() override
    {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace
