#pragma once
// The application that the tests of the report program need to paint or to
// show its preview: made by the first of them that finds none, and gone with it.

#include <QApplication>

#include <memory>

namespace vldx::rrwrun::testing {

class TestApplication {
public:
    TestApplication()
    {
        static int argc = 1;
        static char name[] = "rrwrun_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) app_ = std::make_unique<QApplication>(argc, argv);
    }

private:
    std::unique_ptr<QApplication> app_;
};

}  // namespace vldx::rrwrun::testing
