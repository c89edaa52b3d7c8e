#pragma once
// What one table supplies to the data window family: a browser listing the
// table, an edit window changing one record in place, and a new-record window
// in mode "N" (enter records; after OK it empties and stays open) or "C" (a
// copy of the browser's record; closes after OK). The behaviour is the
// family's, once (data_browser.h, record_edit_window.h, record_new_window.h);
// a table gives only data. Registering a description adds its four class
// names to the shell's window classes.
//
// Texts shown to the user are QString (Unicode); field symbols and control
// names are std::string, as the tables spell them. Positions and sizes are in
// dialog units, as the window templates give them: QRect(x, y, width, height).

#include <QRect>
#include <QString>
#include <string>
#include <vector>

#include "platform/ui/cursor_model.h"

namespace vldx::shell {
class WindowClasses;
}

namespace vldx::windows {

// One control of a record window's template.
enum class ControlKind {
    Label,         // a fixed text
    Edit,          // a single-line edit showing (edit window) or filling (new window) a field
    OkButton,      // "OK": writes and announces; the window's default button
    CancelButton,  // "Cancel": goes without writing
    GroupBox,      // a frame with a caption around other controls
};

struct FormControl {
    ControlKind kind = ControlKind::Label;
    // The template's control id; informative (the tab order is the order of the
    // controls in RecordForm::controls).
    int id = 0;
    // The object name: the template's control name ("SC_NM", "NM" in the edit
    // window, "CNM" in the new window, "FIXEDTEXT6", "OKBUTTON").
    std::string name;
    // What a label, group box or button shows; empty for edits.
    QString text;
    // x, y, width, height in dialog units.
    QRect units;

    // The table field the edit is bound to (edit window) or that OK writes and
    // copy mode fills from (new window: "NM" for the edit "CNM"). For a label,
    // the field of the edit it names; empty for one that names no edit.
    std::string field;

    // Edits only.
    // The field-specification class that gives the edit its picture and checks
    // ("ARATMZ_NM"); empty: the field specification the table declares for `field`.
    std::string fieldSpec;
    // The edit's hyperlabel: caption (spoken name), description (status line
    // and tool tip), help context ("ARATMZ_NM").
    QString caption;
    QString description;
    std::string helpContext;

    // Buttons: the description of the hyperlabel ("Cancel"); the OK button is
    // always the default button.
    QString buttonDescription;
};

// An edit or new-record window: its caption, template size and controls.
struct RecordForm {
    QString caption;  // "Edit accident rates"
    int widthUnits = 0;
    int heightUnits = 0;
    // In template order, which is the tab order. A label with a field names
    // the edit of that field for a screen reader.
    std::vector<FormControl> controls;
};

// One piece of the delete question's text, joined in order.
struct PromptPiece {
    enum class Kind {
        Text,     // `text` as it stands ("Package: ", "?")
        Trimmed,  // the current record's `field` without trailing blanks
        Number2,  // the current record's numeric `field` right-aligned in two characters, no decimals
    };
    Kind kind = Kind::Text;
    QString text;
    std::string field;

    static PromptPiece literal(const QString& t) { return {Kind::Text, t, {}}; }
    static PromptPiece trimmed(const std::string& f) { return {Kind::Trimmed, {}, f}; }
    static PromptPiece number2(const std::string& f) { return {Kind::Number2, {}, f}; }
};

// What a window's set-up does to the tool bar of its child menu.
enum class ToolBar { On, Off, Untouched };

struct DataWindowDescription {
    // The class prefix: the windows are prefix + "BROWSER", "SUB_FORM",
    // "EDITWINDOW", "NEWWINDOW" ("ARATMZ"; the aerosol table's is "AERSOL").
    std::string prefix;
    // The table-server class each window opens its own instance of ("ARATMZ",
    // "RIDUDE"), through tables::openServer.
    std::string serverClass;
    // The symbol broadcast after a change and answered by the browser, without
    // the leading '#' as the shell's broadcast takes it: the server class name,
    // "PARAMETERS" for DBPARAM.
    QString broadcastSymbol;

    // Browser.
    QString browserCaption;
    int browserWidthUnits = 0;  // the browser template
    int browserHeightUnits = 0;
    QRect subFormUnits;  // the template's placeholder, control 100, which the browse view covers
    // True: the browser places the browse view itself on every resize, at
    // (10, 14) with the browser's size less (32, 80); false: the view fills
    // the window by layout.
    bool preventAutoLayout = true;
    ToolBar browserToolBar = ToolBar::Untouched;
    // The command that ends the browser: "CLOSEBUTTON" ("CANCELBUTTON" for the
    // aerosol browser).
    QString closeCommand = QStringLiteral("CLOSEBUTTON");
    // The browse columns left to right: field symbol, heading (the label text,
    // colon included), width in characters, the spoken description. A column
    // may show a field that has no edit.
    std::vector<ui::BrowseColumn> columns;

    // Delete. The question box: title and text; Yes marks what `deleteKeyFields`
    // says, moves the browse to the record that took the place of the (last)
    // record marked and broadcasts.
    QString deleteTitle = QStringLiteral("Delete Record");
    std::vector<PromptPiece> deletePrompt;
    // Empty: Yes marks the current record only. Otherwise every record whose
    // values of these fields equal the current record's (the Pasquill browser
    // marks a data set's category this way; key_delete.h). The start finishes
    // such a delete a killed program left for the tables it asks about, PASQUILL.
    std::vector<std::string> deleteKeyFields;

    // Record windows. Their object names are the class names.
    RecordForm editWindow;
    RecordForm newWindow;
    // The edit window selects index order 1 before going to the record.
    bool editSelectsOrder = false;
    // New-window edits (by control name) that keep their value after a save in
    // mode "N"; every other edit is emptied (text "", number 0). ARATMZ keeps
    // "CNM" and "CDESCRIP".
    std::vector<std::string> newModeKeeps;
    // New-window edits (by control name) that mode "C" leaves empty instead of
    // copying from the record (the Pasquill category is typed for each copy).
    std::vector<std::string> copyModeLeavesEmpty;
    // The new-window edit (control name) that gets the keyboard focus at set-up
    // in both modes; empty: the first edit in tab order.
    std::string newWindowFocus;
    // Whether the focus goes to `newWindowFocus` again after the mode "N" reset.
    bool focusAfterNewModeReset = false;

    // Print Records: the report run-table's slot (tables/report_print.h), the
    // entry of this browser; 0: the browser does not print.
    int reportSlot = 0;

    std::string browserClass() const { return prefix + "BROWSER"; }
    std::string subFormClass() const { return prefix + "SUB_FORM"; }
    std::string editWindowClass() const { return prefix + "EDITWINDOW"; }
    std::string newWindowClass() const { return prefix + "NEWWINDOW"; }
};

// Adds prefix + "BROWSER" to the shell's window classes: the shell's table
// command and the case windows' data-set buttons open it by that name. The
// description is copied and kept for the run.
void registerDataWindowFamily(shell::WindowClasses& classes, const DataWindowDescription& description);

}  // namespace vldx::windows
