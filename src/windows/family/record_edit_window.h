#pragma once
// The edit window of a table: one record of its own server instance in edits
// bound to the fields. OK checks and writes the record and announces it;
// Cancel goes without writing. OK writes only the fields the user changed;
// a write over a change that another user or window made since the record
// was shown is refused, never silent. The movement commands step through the
// table in the window, writing a changed record first.
//
// A change the user leaves an edit with marks the class's pending broadcast
// (one flag per edit-window class, shared by its open windows for the run);
// the next move of any window of the class announces it once.

#include <cstdint>
#include <memory>
#include <string>

#include "windows/family/record_form_window.h"

namespace vldx::windows {

class RecordEditWindow : public RecordFormWindow {
    Q_OBJECT
public:
    // nullptr, after a box naming the table, when its server cannot be opened.
    static RecordEditWindow* create(std::shared_ptr<const DataWindowDescription> description,
                                    shell::VldxShellWindow& shell);
    ~RecordEditWindow() override;

    // Stands on record `recno` and shows it; false, after a box, where it was
    // deleted meanwhile or cannot be read: the window is then not to be shown.
    bool setup(std::uint32_t recno);

    void okButton() override;
    void cancelButton() override;
    void goTop();
    void skipPrevious();
    void skipNext();
    void goBottom();

    // Makes the window the record as it is stored now, opened beside the
    // user's own after another change: read-only under a caption that says
    // so, on its one record, and shown afresh whenever a window saves into
    // its table or the user comes back to it; it ends when the record is
    // deleted.
    void showAsSavedNow();
    bool receivesBroadcasts() const override { return savedCopy_; }
    void receiveBroadcastMessage(const QString& symbol) override;

    // The class's pending-broadcast flag.
    static bool broadcastPending(const std::string& editWindowClass);
    static void setBroadcastPending(const std::string& editWindowClass, bool pending);

private:
    RecordEditWindow(std::shared_ptr<const DataWindowDescription> description, shell::VldxShellWindow& shell,
                     std::unique_ptr<tables::TableServer> server);
    // The two data events: a change noted, and the record left or written.
    void changeNoted();
    void recordLeft();
    // Writes a changed record; false when a check or the write failed.
    bool writeIfChanged();
    // False, after a box naming the table, when the window stands on no record.
    bool standsOnRecord();
    // Writes the edits; false, after a box naming the table, when the write
    // failed or was refused.
    bool writeRecord();
    // Reads the record again as the file holds it; false, after a box naming
    // the table, when it cannot.
    bool readAgain();
    // After a write refused because another user or window changed or deleted
    // the record since it was shown: reads it again and says so. The edits
    // keep the user's values whatever the answer, and the next write stores
    // the fields the user changed onto the record as it is at that write; on
    // request the record as it is now opens beside them (showAsSavedNow).
    void answerChangedRecord(const Status& refusal);
    void openAsSavedNow();
    // The stored record shown again in a window showAsSavedNow() made.
    void showStored();
    // The record was deleted meanwhile, and so `consequence`.
    void reportDeleted(const QString& consequence);
    template <class Move>
    void move(Move step);

    bool savedCopy_ = false;
};

}  // namespace vldx::windows
