#pragma once
// Limits an edit bound to a table field to what the field can hold, together
// with the picture of its field specification: a numeric edit takes a sign,
// digits and (where the field has decimals) a point; a character edit takes
// characters the table's code page has, and no control character (a tab, a
// line break): those would reach the file and the input deck as they are.
// Text pasted into any of them loses the tabs and line breaks at either end,
// as a cell copied from a spreadsheet brings them; inside it they are refused.
//
// One rule for a value longer or larger than its field, typed or pasted: it
// is kept as the user typed it, never cut, and refused when the user leaves
// the edit for another control of the window, or before anything is written,
// by a "Validation Error!" box that names the field and what it holds. No box
// comes while the user types, so no key typed after it is lost. Likewise a
// point typed into a whole-number field stays (a refused point would turn 2.5
// into 25). A character the field never takes (a letter in a number, a sign
// where the picture has none, a control character) is refused where it
// arrives, typed or pasted, with a box that says why once the key or paste
// has been dealt with. White space around a number follows trimNumber(): the
// check reads the number as the field stores it, and says what it read.
// A picture's capitals shape what the user changes: text the program sets
// shows as stored until the user edits it, and then all of it follows.
#include <QString>
#include <QValidator>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/field_rules.h"
#include "platform/ui/picture.h"

class QFocusEvent;
class QLineEdit;

namespace vldx::ui {

// Why `text`, as the edit shows it, cannot be stored in the field `field`
// or does not fit `picture`; nothing when it can.
std::optional<QString> unstorableReason(const QString& field, const FieldShape& shape, const QString& text,
                                        const Picture& picture = {});

// How a message names the field of `edit`: by the words of its label on
// screen (its accessible name) where it has one, else as `field`.
QString fieldLabel(const QLineEdit* edit, const QString& field);

// Whether the focus that `edit` loses goes to another control of its own
// window: not to a menu, a popup or another window, which leave the edit
// unchecked.
bool leavesForOwnControl(const QWidget* edit, const QFocusEvent& event);

class FieldValidator : public QValidator {
    Q_OBJECT
public:
    // `field` names the field in the check's message.
    FieldValidator(const FieldShape& shape, const Picture& picture, QLineEdit* edit, const QString& field = {});

    State validate(QString& input, int& position) const override;
    // unstorableReason() for this edit's field, named as fieldLabel() names it.
    std::optional<QString> unstorable(const QString& text) const;

    // A check of the field's own beside what it can hold (its field
    // specification's): the message of its refusal, or nothing.
    using Check = std::function<std::optional<QString>(const QString& text)>;
    void setFurtherCheck(Check check) { further_ = std::move(check); }
    // Why the edit's value cannot be taken: unstorable(), then the further
    // check; nothing while setUnchecked says so. A combo box's edit offers
    // the value of the item it shows.
    std::optional<QString> problem() const;
    // Whether the edit holds a value that is not to be checked now: one
    // shown as the file holds it and left so, which nothing writes.
    using Unchecked = std::function<bool()>;
    void setUnchecked(Unchecked unchecked) { unchecked_ = std::move(unchecked); }
    // While a window is being left, leaving its edits checks nothing.
    static void stopChecks(const QWidget* within, bool stop);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit() const;
    // True when `text` is a number but for a point in a whole-number field.
    bool onlyThePointMisfits(const QString& text) const;
    void showNotice(QLineEdit* edit);

    QString field_;
    FieldShape shape_;
    Picture picture_;
    Check further_;
    Unchecked unchecked_;
    QString previous_;                        // the edit's text before the change being validated
    qsizetype insertAt_ = 0;                  // where a key or paste goes in then,
    qsizetype replacing_ = 0;                 // over so many selected characters
    mutable std::optional<QString> refusal_;  // why the last validate() refused
    QString notice_;                          // the refusal the queued box gives
    bool noticeQueued_ = false;               // keys refused in a row give one box
    bool checking_ = false;                   // the box of a check takes the focus
    bool stopped_ = false;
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
