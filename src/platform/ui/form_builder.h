#pragma once
// Lays out the controls of a window template on a form: positions and sizes in
// dialog units, the template font, the template's control name as object name,
// and what a screen reader should say as accessible name and description.

#include <QRect>
#include <QString>

class QCheckBox;
class QGroupBox;
class QIcon;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vldx::ui {

class RadioButtonGroup;
class ValueComboBox;
class ValueListBox;

// A caption without its mnemonic marks, as it is spoken.
QString spokenCaption(const QString& caption);

class FormBuilder {
public:
    // `form` gets the template font and, with `sizeUnits`, its size.
    explicit FormBuilder(QWidget* form);
    void setFormSize(int widthUnits, int heightUnits);

    QLabel* fixedText(const QString& name, const QString& text, QRect units, Qt::Alignment alignment = Qt::AlignLeft);
    QLabel* fixedIcon(const QString& name, const QIcon& icon, QRect units);
    // `picture` as a field specification gives it ("!!!", "@!", "999"); its
    // template's length limits the text as a field's width does
    // (limitToField).
    QLineEdit* singleLineEdit(const QString& name, QRect units, const QString& picture = {},
                              const QString& description = {});
    ValueComboBox* comboBox(const QString& name, QRect units, bool editable = true, bool sorted = true,
                            const QString& description = {});
    ValueListBox* listBox(const QString& name, QRect units, const QString& description = {});
    QCheckBox* checkBox(const QString& name, const QString& caption, QRect units, const QString& description = {});
    QRadioButton* radioButton(const QString& name, const QString& caption, QRect units);
    RadioButtonGroup* radioButtonGroup(const QString& name, const QString& caption, QRect units);
    QGroupBox* groupBox(const QString& name, const QString& caption, QRect units);
    QPushButton* pushButton(const QString& name, const QString& caption, QRect units, bool isDefault = false,
                            const QString& description = {});
    QProgressBar* progressBar(const QString& name, QRect units);

    // The label that the template sets beside `control` names it for a screen reader.
    static void pairLabel(QLabel* label, QWidget* control);
    // As pairLabel, for a label or for the button whose caption stands for
    // `control` (the button that opens its table); a button's words reach the
    // control through a hidden label.
    static void nameAfter(QWidget* namer, QWidget* control);
    // The button that leaves the window (Cancel, Close, Quit): Escape in the
    // window presses it (ChildWindow), and it takes no focus when clicked, as
    // leaving an edit for it would check the value being given up.
    static void leavesWindow(QPushButton* button);
    static bool isLeavingButton(const QPushButton* button);

private:
    void place(QWidget* widget, const QString& name, QRect units, const QString& description);

    QWidget* form_;
};

}  // namespace vldx::ui
