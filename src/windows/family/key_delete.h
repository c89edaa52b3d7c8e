#pragma once
// The delete of every record of a key (a Pasquill data set's category): the
// records carrying the current record's values of the key fields are marked
// deleted as one user action. Each mark is written at once, so that a
// failure knows what reached the file; a note put beside the table before
// the first mark lets the next start finish a delete whose program was
// killed on the way, so that no key is left standing in part.

#include <cstddef>
#include <string>
#include <vector>

#include "bridge/left_notes.h"
#include "platform/runtime/status.h"
#include "tables/table_server.h"

namespace vldx::windows {

struct KeyDelete {
    enum class Outcome {
        Marked,      // every record of the key
        ReadFailed,  // the records of the key could not all be read; none marked
        NoneMarked,  // a record's lock or the note failed; none marked
        MarkFailed,  // `marked` of the `records` were marked
    };
    Outcome outcome = Outcome::Marked;
    Status status;  // the failure
    std::size_t marked = 0;
    std::size_t records = 0;
    // Where the delete stands afterwards could not be reached; the marks are in place.
    Status standing;
};

// Marks every record of `server` (its table class `tableClass`) whose values
// of `keyFields` equal the current record's, and stands on the last one
// marked; after a failure before the first mark it stands where it stood.
KeyDelete deleteKeyRecords(tables::TableServer& server, const std::string& tableClass,
                           const std::vector<std::string>& keyFields);

// What the start finished of the key deletes of `tableClass` that killed
// programs left: the keys now deleted in full and those left for the next
// start (with why), each "\r\n" and the key's values without trailing
// blanks, joined by "/". Deletes still running elsewhere are left alone.
bridge::LeftNotes finishInterruptedKeyDeletes(const std::string& tableClass, const std::vector<std::string>& keyFields);

}  // namespace vldx::windows
