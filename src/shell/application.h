#pragma once
// The program's QApplication: every event the user makes is one user action
// for the tables' lock waits (tables/user_action.h), whatever window or
// command it reaches.

#include <QApplication>

namespace vldx::shell {

class Application : public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vldx::shell
