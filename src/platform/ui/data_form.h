#pragma once
// A form whose edits are bound to the fields of its table server. Each edit
// follows the rules its record cursor gives for its field (what the field can
// hold, the picture and checks of the field specification). The checks run
// when the user moves from the edit to another control of the same window
// (not when a menu opens or another window or program takes the focus; the
// edit's FieldValidator sees to that) and before the record is written: first
// whether the field can store the value at all, then the field
// specification's own; a failing check shows its message and keeps the
// value, with the focus back in the edit, for correction. A value showRecord
// put there and left so is not checked: it is not written. The
// window runs the checks before it writes (checkAll, then writeRecord or
// putValues), so that each value is checked once on the way. What is stored
// is what the edit shows.
//
// While the window is being left (Cancel, Escape, its close box) no check runs:
// stopChecks() says so.
//
// Values reach the record only when it is written (writeRecord), so undoAll
// takes every edit back to what the record holds. An edit is changed when
// its text differs from what showRecord put there.

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/record_cursor.h"

class QLineEdit;
class QWidget;

namespace vldx::ui {

class DataForm : public QObject {
    Q_OBJECT
public:
    // `owner` owns the check messages.
    DataForm(RecordCursor& cursor, QWidget* owner);

    // Binds `edit` to the field `field` of the server under the field
    // specification class `spec` ("" for none); the edit gets the field's limits
    // and the picture.
    void bind(QLineEdit* edit, const std::string& field, const std::string& spec = {});
    QLineEdit* edit(const std::string& field) const;

    // Shows the server's current record in every bound edit.
    void showRecord();
    void undoAll() { showRecord(); }
    // Runs the field's checks; on failure shows the message and keeps the value.
    bool checkField(QLineEdit* edit);
    // Every edit's checks, in order, up to the first that fails.
    bool checkAll();
    // No check runs from now on; for a window that is being left.
    void stopChecks();
    void resumeChecks();
    // Puts every edit's value into the current record without committing; false
    // when the table refuses one (writeStatus says why), with the values put
    // before it left in the record. A value for a field the table lacks is
    // refused so (RecordCursor::lacks); such an edit left blank is passed over.
    bool putValues();
    // Writes the edits the user changed, which checkAll passed, into the
    // record and commits; the other edits then show the record as written.
    // False, with nothing written, when the table refuses a value or the
    // commit (writeStatus says why), or an edit of a field the table lacks
    // was changed; the edits keep the user's values.
    bool writeRecord();
    // The user was told that another user changed the record since it was
    // shown, and the cursor has read it again: until the record is written or
    // shown afresh, writeRecord() puts the fields the user changed onto the
    // record as the table holds it at the write, and is refused again only
    // when another change touched one of those fields since that read.
    void writeOntoStored() { onto_ = true; }
    // Why the table refused the value or the commit at the last putValues or
    // writeRecord; ok when it did not.
    const Status& writeStatus() const { return writeStatus_; }
    // Whether an edit differs from the record it shows.
    bool isModified() const;

signals:
    void fieldChanged(const std::string& field);  // the user left an edit with a changed value
    void recordWritten();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QLineEdit* edit;
        std::string field;
        int pos;
        std::unique_ptr<FieldRules> rules;
        QString shown;  // what showRecord put there
    };
    Binding* find(QLineEdit* edit);
    void show(Binding& b);
    // Why the edit's value cannot be written: its field cannot hold it, or a
    // check of the field specification refuses it.
    std::optional<QString> problemOf(const Binding& b) const;

    RecordCursor& cursor_;
    QWidget* owner_;
    std::vector<Binding> bindings_;
    Status writeStatus_;
    bool stopped_ = false;
    bool onto_ = false;
    // Whether the edits show a record; a form that only fills a new one
    // (putValues) checks every value.
    bool recordShown_ = false;
};

}  // namespace vldx::ui
