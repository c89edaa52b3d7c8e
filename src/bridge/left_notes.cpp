#include "bridge/left_notes.h"

#include "bridge/database_error.h"

namespace vldx::bridge {

LeftNotes finishLeftNotes(std::vector<files::WorkNote>& notes, std::string_view what,
                          const std::function<std::optional<NoteOutcome>(const std::string& text)>& finish)
{
    LeftNotes told;
    for (files::WorkNote& n : notes) {
        const std::optional<NoteOutcome> outcome = finish(n.text());
        if (!outcome) {
            told.left += "\r\n" + n.path() + ": the note of the " + std::string(what) + " cannot be read";
            continue;
        }
        if (!outcome->status) {
            told.left += "\r\n" + outcome->name + ": " + databaseErrorText(outcome->status);
            continue;
        }
        (void)n.remove();
        if (outcome->told) told.finished += "\r\n" + outcome->name;
    }
    return told;
}

}  // namespace vldx::bridge
