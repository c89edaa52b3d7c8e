#pragma once
// The new-record window of a table: edits named after the fields with C or N
// in front, each bound to its field, though no record is shown in them: the
// window fills them itself, and OK writes them into the record it appends.
// Mode "N" starts empty and after each OK empties the edits the table does
// not keep and stays open; mode "C" starts as a copy of a record and closes
// after OK. OK checks every edit, appends, writes and announces the record;
// nothing is written when a check or the write fails.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "windows/family/record_form_window.h"

namespace vldx::windows {

class RecordNewWindow : public RecordFormWindow {
    Q_OBJECT
public:
    // nullptr, after a box naming the table, when its server cannot be opened.
    static RecordNewWindow* create(std::shared_ptr<const DataWindowDescription> description,
                                   shell::VldxShellWindow& shell);
    ~RecordNewWindow() override;

    // Without a record: mode "N", every edit empty. With one: mode "C", every
    // edit from its field of that record; mode "N", after a box naming the
    // file, when that record cannot be read or the file no longer holds it.
    void setup(std::optional<std::uint32_t> recno = std::nullopt);

    QString cWhat() const { return cWhat_; }
    // Told the number of each record OK adds, once the table's broadcast is out:
    // the browser that opened the window shows and selects it.
    void setOnAdded(std::function<void(std::uint32_t)> onAdded) { onAdded_ = std::move(onAdded); }

    void okButton() override;
    void cancelButton() override { endWindow(); }

private:
    RecordNewWindow(std::shared_ptr<const DataWindowDescription> description, shell::VldxShellWindow& shell,
                    std::unique_ptr<tables::TableServer> server);
    void empty(const RecordFormEdit& e);
    bool isNumeric(const RecordFormEdit& e) const;
    void focusFirst();
    bool appendRecord();

    QString cWhat_;
    std::function<void(std::uint32_t)> onAdded_;
};

}  // namespace vldx::windows
