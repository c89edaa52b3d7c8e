/*
 * Pairs radio buttons with values inside a QButtonGroup owned by this object, which the frame
 * owns. A button toggled on reports the group's new value. After every change of press or
 * membership, keepTabStop leaves Tab focus on exactly one button.
 */
#include "platform/ui/radio_button_group.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

namespace vldx::ui {

RadioButtonGroup::RadioButtonGroup(QGroupBox* frame) : QObject(frame), frame_(frame), buttons_(new QButtonGroup(this))
{
    buttons_->setExclusive(true);
    // A press toggles two buttons, one off and one on; only the on half reports, so valueChanged
    // fires once per change.
    connect(buttons_, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        if (!checked) return;
        keepTabStop();
        emit valueChanged(value());
    });
}

void RadioButtonGroup::addButton(QRadioButton* button, const QString& value)
{
    buttons_->addButton(button);
    values_.emplace_back(button, value);
    keepTabStop();
}

void RadioButtonGroup::keepTabStop()
{
    QAbstractButton* stop = buttons_->checkedButton();
    // With none pressed, the first added button keeps the stop; the policy's other focus bits stay
    // as they were.
    if (!stop && !values_.empty()) stop = values_.front().first;
    for (const auto& entry : values_) {
        QRadioButton* button = entry.first;
        const int policy = button->focusPolicy();
        button->setFocusPolicy(Qt::FocusPolicy(button == stop ? policy | Qt::TabFocus : policy & ~Qt::TabFocus));
    }
}

QString RadioButtonGroup::value() const
{
    for (const auto& [button, value] : values_)
        if (button->isChecked()) return value;
    return {};
}

QRadioButton* RadioButtonGroup::button(const QString& value) const
{
    for (const auto& [button, v] : values_)
        if (v.compare(value, Qt::CaseInsensitive) == 0) return button;
    return nullptr;
}

void RadioButtonGroup::setValue(const QString& value)
{
    if (QRadioButton* b = button(value)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group cannot release its last pressed button by itself.
    buttons_->setExclusive(false);
    for (const auto& entry : values_) entry.first->setChecked(false);
    buttons_->setExclusive(true);
    // Unchecking only emits off-toggles, which the handler ignores, so the tab stop is restored
    // here.
    keepTabStop();
}

}  // namespace vldx::ui
