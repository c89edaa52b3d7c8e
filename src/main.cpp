#include <QApplication>

#include "shell/app.h"

int main(int argc, char** argv)
{
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vorlandex2"));
  // The windows subsystems register their browser classes with
  // vldx::shell::windowClasses() here, before the shell is built.
  return vldx::shell::App().start();
}
