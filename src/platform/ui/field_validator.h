#pragma once
// Limits an edit bound to a table field to what the field can hold, together
// with the picture of its field specification: a numeric edit takes a sign,
// digits and (where the field has decimals) a point, no more than the field's
// width and decimals; a character edit takes at most the field's width of
// characters the table's code page has.
//
// A key that would make the text unstorable is refused, but for a point
// typed into a whole-number field: a point that vanished would turn 2.5 into
// 25, so it stays for the check before writing. Text that arrives in one
// piece (a paste, a drop) and is only too long or too large is kept, so that
// the check before writing names the field instead of the value being cut;
// unstorableReason() is that check. A character the field never takes (a
// letter in a number, a sign where the picture has none) is refused however
// it comes. Nothing is refused silently: a "Validation Error!" box gives the
// reason once the key or paste has been dealt with.

#include <QString>
#include <QValidator>
#include <optional>
#include <string>

#include "platform/ui/field_rules.h"
#include "platform/ui/picture.h"

class QLineEdit;

namespace vldx::ui {

// Why `text`, as the edit shows it, cannot be stored in the field `field`
// or does not fit `picture`; nothing when it can.
std::optional<QString> unstorableReason(const QString& field, const FieldShape& shape, const QString& text,
                                        const Picture& picture = {});

// How a message names the field of `edit`: by the words of its label on
// screen (its accessible name) where it has one, else as `field`.
QString fieldLabel(const QLineEdit* edit, const QString& field);

class FieldValidator : public QValidator {
    Q_OBJECT
public:
    // `field` names the field in the check's message.
    FieldValidator(const FieldShape& shape, const Picture& picture, QLineEdit* edit, const QString& field = {});

    State validate(QString& input, int& position) const override;
    // unstorableReason() for this edit's field, named as fieldLabel() names it.
    std::optional<QString> unstorable(const QString& text) const;

private:
    // True when `text` is a number but for a point in a whole-number field.
    bool onlyThePointMisfits(const QString& text) const;
    void showNotice(QLineEdit* edit);

    QString field_;
    FieldShape shape_;
    Picture picture_;
    QString previous_;                        // the edit's text before the change being validated
    mutable std::optional<QString> refusal_;  // why the last validate() refused
    QString notice_;                          // the refusal the queued box gives
    bool noticeQueued_ = false;               // keys refused in a row give one box
};

// Gives `edit` a FieldValidator for `shape` and `picture` (of a field
// specification; may be empty); `field` names it in messages.
void limitToField(QLineEdit* edit, const FieldShape& shape, const QString& picture = {}, const QString& field = {});

// The first enabled edit of `form` limited to a field whose text that field
// cannot store, with the reason; nothing when every one can be stored. The
// edit of a combo box offers the value of the item it shows.
struct Unstorable {
    QLineEdit* edit;
    QString reason;
};
std::optional<Unstorable> firstUnstorable(const QWidget* form);
// A value its field cannot hold (a paste) is refused before anything is done
// with it, naming the field, rather than cut on the way: false after a
// "Validation Error!" box over `owner` that leaves the focus in that edit.
bool editsStorable(QWidget* owner, const QWidget* form);
// The warning box of a value an edit refuses.
void showValidationError(QWidget* owner, const QString& reason);

}  // namespace vldx::ui
