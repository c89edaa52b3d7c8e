#pragma once
// The controls of an edit or new-record window, laid out from its template
// description, with every edit bound to its field's picture and checks.

#include <QString>
#include <vector>

#include "windows/family/data_window_description.h"

class QLineEdit;
class QPushButton;
class QWidget;

namespace vldx::tables {
struct FieldSpec;
}
namespace vldx::ui {
class DataForm;
}

namespace vldx::windows {

struct RecordFormEdit {
    QLineEdit* edit = nullptr;
    const FormControl* control = nullptr;     // lives in the description
    const tables::FieldSpec* spec = nullptr;  // nullptr: no picture, no check
};

struct BuiltRecordForm {
    QWidget* widget = nullptr;
    std::vector<RecordFormEdit> edits;  // in tab order
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    // The edit of that control name (case-blind), or nullptr.
    QLineEdit* edit(const std::string& name) const;
};

// Builds `layout` on a new widget and binds each edit in `form`, which owns
// the check messages.
BuiltRecordForm buildRecordForm(const DataWindowDescription& d, const RecordForm& layout, ui::DataForm& form);

}  // namespace vldx::windows
