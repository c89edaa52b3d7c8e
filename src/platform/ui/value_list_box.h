#pragma once
// A list box whose items show a text and carry a value, in the order they were
// added, so that item n stands for entry n of the list it was filled from.

#include <QListWidget>

namespace vldx::ui {

class ValueListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ValueListBox(QWidget* parent = nullptr);

    void addValueItem(const QString& text, const QString& value);
    QString value() const;         // of the selected item; "" when none is selected
    int selectedPosition() const;  // 0-based; -1 when none is selected
    void removeAt(int position);   // leaves nothing selected
};

}  // namespace vldx::ui
