#pragma once
// The controls of a record window whose template holds one label and one edit
// per field: the labels first, in field order, then the edits, then OK and
// Cancel. Several tables' templates are of this kind; the table gives only its
// fields, with their places.

#include <QRect>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/cursor_model.h"

#include "windows/family/data_window_description.h"

namespace vldx::windows {

struct FieldControl {
    std::string field;
    // The label's text, colon included; also the edit's spoken caption.
    QString caption;
    QRect labelUnits;
    QRect editUnits;
    // The edit's specification class ("ARATMZ_NM").
    std::string fieldSpec;
    // The edit's description; empty: the field specification's own.
    QString description;
    // The edit's help context; empty: the field-specification class.
    std::string helpContext;
};

// Labels named "SC_" + field with ids from `firstId`, the edits with the ids
// after them, then OK and Cancel ("Cancel" as its description). The edit
// window's edits bear the field names; the new window's (`newWindow`) "N" +
// field for a numeric field and "C" + field for any other.
std::vector<FormControl> labelsThenEdits(const std::vector<FieldControl>& fields, bool newWindow, int firstId,
                                         QRect okUnits, QRect cancelUnits);

// Where a template puts the label and the edit of one field.
struct LabelEditPlace {
    QRect label;
    QRect edit;
};

// The fields prefix + "1" to prefix + places.size() ("SEVFRC1", ...), in
// that order at those places, each with its own field-specification class
// (prefix + "_" + field) and labelled caption(n).
std::vector<FieldControl> numberedFields(const std::string& prefix, const std::vector<LabelEditPlace>& places,
                                         const std::function<QString(int n)>& caption);

// The label text a field specification gives its field: its caption and a
// colon ("ARATMZ-Rural zone:"); empty for an unknown class.
QString specCaption(const std::string& fieldSpec);

// The same controls one by one, for templates that order or name some of
// them otherwise.
FormControl fieldLabel(const FieldControl& field, int id);
// A label that names no field ("FIXEDTEXT6"), or whose text is not its field's
// caption: `field` then names the edit it labels.
FormControl textLabel(int id, const std::string& name, const QString& text, QRect units, const std::string& field = {});
FormControl fieldEdit(const FieldControl& field, int id, bool newWindow);
FormControl okButtonControl(int id, QRect units);
FormControl cancelButtonControl(int id, QRect units);

// The tables that hold a value per severity category hold this many.
constexpr int kSeverityCategories = 20;
// A category's label text: "RIDUDE-Sev.Cat:" and 7 give "RIDUDE-Sev.Cat:7:".
QString categoryCaption(const char* prefix, int category);

// The browse column of an edit: its field under its caption, with its
// description, `widthChars` wide.
ui::BrowseColumn columnOf(const FormControl& edit, int widthChars);
// The same for the edit the edit window has for `field`.
ui::BrowseColumn columnOf(const FieldControl& field, int widthChars);
// One column per edit of `controls`, in their order: `widths` in characters,
// one per edit (10 for an edit past the end), or `widthOf` each edit's field.
std::vector<ui::BrowseColumn> columnsOf(const std::vector<FormControl>& controls, const std::vector<int>& widths);
std::vector<ui::BrowseColumn> columnsOf(const std::vector<FormControl>& controls,
                                        const std::function<int(const std::string& field)>& widthOf);

}  // namespace vldx::windows
