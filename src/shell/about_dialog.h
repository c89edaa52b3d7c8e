#pragma once
// The about dialog: the product's name and version, two credit lines, the
// maker, and two gauges of free memory filled when it opens.

#include <QDialog>

class QLabel;
class QPushButton;

namespace vldx::shell {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* owner);

    void okButton() { accept(); }

    QLabel* odcTheFixedIcon1;
    QLabel* odcTheFixedText1;
    QLabel* odcTheFixedText2;
    QLabel* odcTheFixedText3;
    QLabel* odcTheFixedText5;
    QLabel* odcFreeMemoryText;
    QLabel* odcTheFixedText4;
    QLabel* odcFreeResourcesText;
    QPushButton* occOkButton;
    QLabel* odcFixedText7;
    QLabel* odcFixedText8;
};

}  // namespace vldx::shell
