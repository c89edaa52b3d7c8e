#pragma once
// The dialog shown once at start-up, before the shell window exists. It has no
// title bar: its OK button (the default, so Enter works too) is the only way out.

#include <QDialog>

class QLabel;
class QPushButton;

namespace vldx::shell {

class OpeningDialog : public QDialog {
    Q_OBJECT
public:
    explicit OpeningDialog(QWidget* owner = nullptr);

    void okButton() { accept(); }
    // Without a title bar there is no close box; Escape does not end it either.
    void reject() override {}

    QLabel* odcFixedText1;
    QLabel* odcFixedText2;
    QPushButton* occOkButton;
    QLabel* odcFixedText3;
};

}  // namespace vldx::shell
