#pragma once
// A framed set of radio buttons, each paired with a value: pressing one
// releases the others, and the group's value is that of the pressed button.
// Tab enters the group at its pressed button (at the first while none is),
// so that a Space there changes nothing; the arrow keys move the press.
// The buttons lie in the form beside the frame, not inside it, because the
// templates place every control relative to the form.

#include <QObject>
#include <QString>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QRadioButton;

namespace vldx::ui {

class RadioButtonGroup : public QObject {
    Q_OBJECT
public:
    explicit RadioButtonGroup(QGroupBox* frame);

    QGroupBox* frame() const { return frame_; }
    void addButton(QRadioButton* button, const QString& value);

    QString value() const;                // "" while no button is pressed
    void setValue(const QString& value);  // a value no button carries releases all
    QRadioButton* button(const QString& value) const;

signals:
    void valueChanged(const QString& value);

private:
    // Only the pressed button, or the first, is reached by Tab.
    void keepTabStop();

    QGroupBox* frame_;
    QButtonGroup* buttons_;
    std::vector<std::pair<QRadioButton*, QString>> values_;
};

}  // namespace vldx::ui
