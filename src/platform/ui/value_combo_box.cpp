#include "platform/ui/value_combo_box.h"

#include <QLineEdit>

#include "platform/ui/field_validator.h"

namespace vldx::ui {

namespace {

// An item chosen from the list is shown as the list has it, even where its
// text is no value the field could store: the value is the item's.
class ItemTextValidator : public FieldValidator {
public:
    ItemTextValidator(const ValueComboBox* combo, const FieldShape& shape, const Picture& picture, const QString& field)
        : FieldValidator(shape, picture, combo->lineEdit(), field), combo_(combo)
    {}
    State validate(QString& input, int& position) const override
    {
        if (combo_->findText(input, Qt::MatchExactly) >= 0) return Acceptable;
        return FieldValidator::validate(input, position);
    }

private:
    const ValueComboBox* combo_;
};

}  // namespace

ValueComboBox::ValueComboBox(QWidget* parent, bool editable, bool sorted) : QComboBox(parent), sorted_(sorted)
{
    setEditable(editable);
    if (editable) {
        setInsertPolicy(QComboBox::NoInsert);
        lineEdit()->setText({});
    }
    setCurrentIndex(-1);
}

void ValueComboBox::addValueItem(const QString& text, const QString& value)
{
    const QString shown = currentText();
    const int selected = currentIndex();
    int at = count();
    if (sorted_) {
        // After every item of the same text: the items are sorted, and a box
        // filled with thousands of data-set names must not read them all for each.
        int first = 0;
        while (first < at) {
            const int middle = first + (at - first) / 2;
            if (QString::compare(itemText(middle), text, Qt::CaseInsensitive) <= 0)
                first = middle + 1;
            else
                at = middle;
        }
    }
    insertItem(at, text, value);
    // Inserting must not change what the user sees selected.
    if (selected < 0) {
        setCurrentIndex(-1);
        if (isEditable()) setEditText(shown);
    }
}

QString ValueComboBox::value() const
{
    const int index = currentIndex();
    if (isEditable()) {
        const QString typed = currentText();
        if (index >= 0 && itemText(index) == typed) return itemData(index).toString();
        const int match = findText(typed, Qt::MatchExactly);
        if (match >= 0) return itemData(match).toString();
        return typed;
    }
    return index >= 0 ? itemData(index).toString() : QString();
}

void ValueComboBox::setValue(const QString& value)
{
    const int index = findData(value);
    if (index >= 0) {
        setCurrentIndex(index);
        return;
    }
    setCurrentIndex(-1);
    if (isEditable()) setEditText(value);
}

void ValueComboBox::limitToField(const FieldShape& shape, const QString& picture, const QString& field)
{
    if (isEditable()) lineEdit()->setValidator(new ItemTextValidator(this, shape, Picture(picture), field));
}

}  // namespace vldx::ui
