#include "platform/ui/value_list_box.h"

namespace vldx::ui {

ValueListBox::ValueListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSortingEnabled(false);
}

void ValueListBox::addValueItem(const QString& text, const QString& value)
{
    auto* item = new QListWidgetItem(text, this);
    item->setData(Qt::UserRole, value);
}

QString ValueListBox::value() const
{
    const QListWidgetItem* item = currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
}

int ValueListBox::selectedPosition() const
{
    const QListWidgetItem* item = currentItem();
    return item && item->isSelected() ? row(item) : -1;
}

void ValueListBox::removeAt(int position)
{
    if (position < 0 || position >= count()) return;
    delete takeItem(position);
    // The list would move the selection to a neighbour, which the next press
    // of a remove button would then take without the user choosing it.
    clearSelection();
    setCurrentRow(-1);
}

}  // namespace vldx::ui
