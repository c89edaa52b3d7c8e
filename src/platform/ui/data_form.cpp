#include "platform/ui/data_form.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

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
    // The field specification's own checks follow what the field can hold,
    // on leaving the edit as before writing.
    auto* validator = static_cast<FieldValidator*>(const_cast<QValidator*>(edit->validator()));
    validator->setFurtherCheck([r = rules.get()](const QString& text) -> std::optional<QString> {
        if (const auto failed = r->check(r->stored(toTable(text)))) return fromTable(*failed);
        return std::nullopt;
    });
    // Only what the user changes is written: a value another program stored
    // that the checks refuse, left as shown, keeps no other change from
    // being saved, nor the focus in its edit.
    validator->setUnchecked([form = QPointer<DataForm>(this), edit] {
        const Binding* b = form ? form->find(edit) : nullptr;
        return b && form->recordShown_ && edit->text() == b->shown;
    });
    edit->installEventFilter(this);
    bindings_.push_back({edit, field, cursor_.fieldPos(field), std::move(rules), {}});
}

QLineEdit* DataForm::edit(const std::string& field) const
{
    for (const Binding& b : bindings_)
        if (vldx::text::sameLetters(b.field, field)) return b.edit;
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
    onto_ = false;
    recordShown_ = true;
    for (Binding& b : bindings_) show(b);
}

void DataForm::show(Binding& b)
{
    const std::string raw = b.pos && !cursor_.eof() ? cursor_.getString(b.pos) : std::string();
    b.edit->setText(shownField(raw, b.pos && cursor_.isNumeric(b.pos)));
    // What the edit shows: only a change from that is the user's, and only
    // that is written back.
    b.shown = b.edit->text();
}

bool DataForm::checkField(QLineEdit* edit)
{
    Binding* b = find(edit);
    if (!b || stopped_) return true;
    const std::optional<QString> message = problemOf(*b);
    if (!message) return true;
    showValidationError(owner_, *message);
    edit->setFocus();
    return false;
}

std::optional<QString> DataForm::problemOf(const Binding& b) const
{
    return static_cast<const FieldValidator*>(b.edit->validator())->problem();
}

void DataForm::stopChecks()
{
    stopped_ = true;
    FieldValidator::stopChecks(owner_, true);
}

void DataForm::resumeChecks()
{
    stopped_ = false;
    FieldValidator::stopChecks(owner_, false);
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
    // Only the fields the user changed: what another user changed in the
    // others since the record was shown stays.
    std::vector<int> changed;
    for (const Binding& b : bindings_) {
        if (b.edit->text() == b.shown) continue;
        changed.push_back(b.pos);
        writeStatus_ =
            b.pos ? cursor_.putString(b.pos, b.rules->stored(toTable(b.edit->text()))) : cursor_.lacks(b.field);
        if (writeStatus_) continue;
        // Putting back what was read cannot be refused where the same field took a value.
        for (std::size_t j = 0; j < bindings_.size(); ++j)
            if (bindings_[j].pos) (void)cursor_.putString(bindings_[j].pos, before[j]);
        return false;
    }
    writeStatus_ = onto_ ? cursor_.commitOnto(changed) : cursor_.commit();
    if (!writeStatus_) return false;
    onto_ = false;
    for (Binding& b : bindings_) {
        if (b.edit->text() == b.shown) show(b);
        b.shown = b.edit->text();
    }
    emit recordWritten();
    return true;
}

bool DataForm::putValues()
{
    writeStatus_ = Status::ok();
    for (const Binding& b : bindings_) {
        const std::string value = b.rules->stored(toTable(b.edit->text()));
        // A value typed for a field the table lacks would be lost unseen.
        if (!b.pos && vldx::text::trim(value).empty()) continue;
        writeStatus_ = b.pos ? cursor_.putString(b.pos, value) : cursor_.lacks(b.field);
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

bool DataForm::eventFilter(QObject* watched, QEvent* event)
{
    // The edit's own check on leaving it comes after this one, which only
    // notes a change that passes it.
    if (event->type() == QEvent::FocusOut && !stopped_) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        Binding* b = edit ? find(edit) : nullptr;
        if (b && (!leavesForOwnControl(edit, *static_cast<QFocusEvent*>(event)) || !problemOf(*b)) &&
            edit->text() != b->shown)
            emit fieldChanged(b->field);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vldx::ui
