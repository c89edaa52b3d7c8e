#pragma once
// "&Run DORVASK": a small child window in which the user types the dispersion
// program's parameters; "Calculate" starts the program in the database
// directory and closes the window. It is not registered and answers no broadcast.

#include "platform/ui/child_window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vldx::shell {

class DorvaskWindow : public ui::ChildWindow {
    Q_OBJECT
public:
    explicit DorvaskWindow(QWidget* parent = nullptr);

    DorvaskWindow* setup();
    QString cParams() const;
    void setCParams(const QString& value);
    void okButton();
    void cancelButton() { endWindow(); }

    QLabel* odcFixedText1;
    QLineEdit* odcCParams;
    QPushButton* occOkButton;
    QPushButton* occCancelButton;
};

}  // namespace vldx::shell
