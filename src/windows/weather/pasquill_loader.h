#pragma once
// The OK button of "Load file from DORVASK" without its window: the result
// listing of the dispersion program becomes a new Pasquill data set. The
// listing goes line by line into the text table PASQTEMP, and for every area
// line of its one result block six PASQUILL records are appended, one per
// category A to F. The window shows the outcome's message, broadcasts
// #PASQUILL when told to, and ends when the load is done.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/message.h"
#include "platform/runtime/progress.h"

namespace vldx::windows::weather {

struct LoadOutcome {
    std::uint32_t recordsLoaded = 0;  // PASQUILL records this load added and kept
    // What the window shows: the count loaded, or why nothing was.
    Message message;
    // Hand #PASQUILL to the shell's broadcast, with the dialog as sender.
    bool broadcastPasquill = false;
    // The set is loaded: the dialog ends. Otherwise it stays open with the
    // name as typed, so that the user can correct it or cancel.
    bool done = false;

    bool operator==(const LoadOutcome&) const = default;
};

// The titles and texts of the load's boxes.
struct LoaderTexts {
    static constexpr std::string_view title = "Load DORVASK file";
    static const std::string_view databaseTitle;  // "Database Error!", as for every table failure
    static constexpr std::string_view noName = "Yot MUST choose a name for the data set!";
    static constexpr std::string_view leadingBlank = "The name of the data set must NOT begin with a blank!";
    static constexpr std::string_view noRecords = "No Records loaded! The file holds no DORVASK results.";
    static constexpr std::string_view pasqTempInUse = "The File: PASQTEMP is open! Close windows and try again!";
    static constexpr std::string_view stopped = "Stopped: no records were loaded.";
    // After "Name: " and the name.
    static constexpr std::string_view cutShort =
        " was being loaded when the program was cut short! Start the program again, which takes out what that load "
        "added, or choose another name!";
};

// Loads the listing at `listingPath` as the data set `setName`, the name as
// the dialog's edit holds it (upper-cased by its picture; blank-padded or cut
// to twelve characters here). Tables are found through the table search path.
//
// Refused, with nothing appended and no broadcast: a blank name, a name that
// begins with a blank, a name that a PASQUILL record not marked deleted
// already carries (looked at again under PASQUILL's file lock, held from then
// to the close, so that another load of the name meanwhile is seen), a name
// of a load killed on the way that no start has taken out yet, a
// PASQTEMP that cannot be opened exclusively, locked and emptied (another
// instance holds it) or that cannot take the listing (told as PASQTEMP's
// failure), a listing that cannot be read, a listing of more than one result
// block (told by file and line), a block of more than 30 area lines (told by
// file and line, with the NAREAS range message), a release height too wide for
// the five characters of RELHEIGH (told by file and line), and a listing that
// yields no record. A failed append or write marks the records this load added
// deleted, so no half-loaded set remains; after a load killed on the way, the
// next start does (withdrawInterruptedLoads()).
//
// `progress`, when given, hears the listing's lines read and then the
// records appended, as twice the lines, and may stop the load: what it
// appended is then marked deleted as after a failed write, and the outcome
// says that nothing was loaded, the dialog left open (or, when some records
// could not be marked, names that failure as a failed write does).
//
// PASQTEMP is emptied and takes the listing through one exclusive, locked
// open, so that another copy of the program that loads meanwhile is refused
// rather than mixing its listing into this set; the run's exclusive-opening
// setting therefore plays no part, and is never changed.
LoadOutcome loadDispersionResult(const std::string& listingPath, std::string_view setName,
                                 Progress* progress = nullptr);

// What the start mends: loads that a killed program left with part of their
// set appended. Their records are marked deleted, so that no set stands
// there in part; gives what to tell the user, if anything.
std::optional<Message> withdrawInterruptedLoads();

}  // namespace vldx::windows::weather
