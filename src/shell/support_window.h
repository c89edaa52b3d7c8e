#pragma once
// The support dialog: where to turn for support or to report an error.

#include <QDialog>

class QLabel;
class QPushButton;

namespace vldx::shell {

class SupportWindow : public QDialog {
    Q_OBJECT
public:
    explicit SupportWindow(QWidget* owner);

    void okButton() { accept(); }

    QLabel* odcFixedText1;
    QLabel* odcFixedText5;
    QLabel* odcFixedText2;
    QLabel* odcFixedText3;
    QLabel* odcFixedText4;
    QPushButton* occOkButton;
};

}  // namespace vldx::shell
