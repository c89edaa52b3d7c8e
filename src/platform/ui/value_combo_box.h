#pragma once
// A combo box whose items each show a text and carry a value, as the windows
// fill them from a table (a displayed field and a value field) or from a list.

#include <QComboBox>

#include "platform/ui/field_rules.h"

namespace vldx::ui {

class ValueComboBox : public QComboBox {
    Q_OBJECT
public:
    // `editable`: the user may type a text that matches no item.
    // `sorted`: items are kept in the order of their shown text.
    explicit ValueComboBox(QWidget* parent = nullptr, bool editable = true, bool sorted = true);

    void addValueItem(const QString& text, const QString& value);
    void clearItems() { clear(); }

    // The value of the selected item. When the user has typed a text that no
    // item shows, an editable box gives that text.
    QString value() const;
    // Selects the first item carrying `value`; an editable box shows `value`
    // itself when no item carries it, a drop-down list selects nothing.
    void setValue(const QString& value);

    // A typed text takes what the field `shape` can hold, shaped by
    // `picture`, as an edit limited to that field does (limitToField); the
    // items' own texts are shown as listed. `field` names it in messages.
    void limitToField(const FieldShape& shape, const QString& picture, const QString& field);

private:
    bool sorted_;
};

}  // namespace vldx::ui
