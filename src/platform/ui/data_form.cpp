#include "platform/ui/data_form.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include "platform/runtime/text.h"
#include "platform/ui/field_validator.h"
#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"

namespace vldx::ui {

DataForm::DataForm(RecordCursor& cursor, QWidget* owner) : QObject(owner), cursor_(cursor), owner_(owner) {}

void DataForm::bind(QLineEdit* edit, const std::string& field, const std::string& spec)
{
    std::unique_ptr<FieldRules> rules = cursor_.fieldRules(field, spec);
    limitToField(edit, rules->shape(), fromTable(rules->picture()), QString::fromStdString(field));
    edit->installEventFilter(this);
    bindings_.push_back({edit, field, cursor_.fieldPos(field), std::move(rules), {}});
}

QLineEdit* DataForm::edit(const std::string& field) const
{
    for (const Binding& b : bindings_)
        if (vldx::text::upper1252(b.field) == vldx::text::upper1252(field)) return b.edit;
    return nullptr;
}

DataForm::Binding* DataForm::find(QLineEdit* edit)
{
    for (Binding& b : bindings_)
        if (b.edit == edit) return &b;
    return nullptr;
}

void DataForm::showRecord()
{
    for (Binding& b : bindings_) {
        std::string raw = b.pos && !cursor_.eof() ? cursor_.getString(b.pos) : std::string();
        raw = b.pos && cursor_.isNumeric(b.pos) ? vldx::text::trim(raw) : vldx::text::trimRight(raw);
        b.shown = fromTable(raw);
        b.edit->setText(b.shown);
    }
}

bool DataForm::checkField(QLineEdit* edit)
{
    Binding* b = find(edit);
    if (!b || stopped_) return true;
    const FieldRules& rules = *b->rules;
    const auto* validator = qobject_cast<const FieldValidator*>(edit->validator());
    std::optional<QString> message = validator ? validator->unstorable(edit->text()) : std::nullopt;
    if (!message) {
        if (const auto failed = rules.check(rules.stored(toTable(edit->text())))) message = fromTable(*failed);
    }
    if (!message) return true;
    // The box takes the focus; leaving the edit for it must not check again.
    checking_ = true;
    showValidationError(owner_, *message);
    checking_ = false;
    edit->setFocus();
    return false;
}

bool DataForm::checkAll()
{
    for (Binding& b : bindings_)
        if (!checkField(b.edit)) return false;
    return true;
}

bool DataForm::writeRecord()
{
    writeStatus_ = Status::ok();
    if (cursor_.eof()) return false;
    // What the record held, to take back the values already put when a later
    // one is refused: the record then stays as it was, and nothing pending
    // reaches the file when the table is closed.
    std::vector<std::string> before;
    for (const Binding& b : bindings_) before.push_back(b.pos ? cursor_.getString(b.pos) : std::string());
    if (!putValues()) {
        // Putting back what was read cannot be refused where the same field took a value.
        for (std::size_t j = 0; j < bindings_.size(); ++j)
            if (bindings_[j].pos) (void)cursor_.putString(bindings_[j].pos, before[j]);
        return false;
    }
    writeStatus_ = cursor_.commit();
    if (!writeStatus_) return false;
    for (Binding& b : bindings_) b.shown = b.edit->text();
    emit recordWritten();
    return true;
}

bool DataForm::putValues()
{
    writeStatus_ = Status::ok();
    for (const Binding& b : bindings_) {
        if (!b.pos) continue;
        writeStatus_ = cursor_.putString(b.pos, b.rules->stored(toTable(b.edit->text())));
        if (!writeStatus_) return false;
    }
    return true;
}

bool DataForm::isModified() const
{
    for (const Binding& b : bindings_)
        if (b.edit->text() != b.shown) return true;
    return false;
}

bool DataForm::leftForOwnControl(const QWidget* edit, const QFocusEvent& event) const
{
    switch (event.reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        break;
    }
    // Qt names the widget that takes the focus before the one losing it hears of it.
    const QWidget* to = QApplication::focusWidget();
    return !to || (to != edit && owner_->isAncestorOf(to));
}

bool DataForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !checking_ && !stopped_) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        Binding* b = edit ? find(edit) : nullptr;
        if (b && (!leftForOwnControl(edit, *static_cast<QFocusEvent*>(event)) || checkField(edit)) &&
            edit->text() != b->shown)
            emit fieldChanged(b->field);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vldx::ui
