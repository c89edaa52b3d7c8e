#pragma once
// Saving an input deck as an .INP file: every line at the deck's width of 88
// characters, blank-filled, each ended by CR LF, nothing before or after.

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

namespace vldx::cases::deckfiles {

// The bytes of the file: a longer line keeps its first 88 characters, as
// CASETEMP keeps them.
std::string inpFileBytes(const std::vector<std::string>& lines);

// The name the deck is saved under: a name whose last part has no extension
// gets ".INP". The process's current directory is not involved.
std::string inpFileName(std::string_view chosen);

// The name the save dialog proposes: an extension for the user to type a
// name before.
inline constexpr const char* kPresetName = ".INP";

// True when the chosen name's last part is only ".INP" (any case) or blank:
// the user kept the dialog's preset, or typed no name.
bool isPresetOnly(std::string_view chosen);
inline constexpr const char* kNameNeeded = "You MUST Enter a Name!";

// True when the chosen name's last part begins with "." (".INPmycase"): the
// file would be hidden from every listing.
bool isHiddenName(std::string_view chosen);

// Writes the deck to `path` (through inpFileName()), replacing a file there
// only once the whole deck is written: a failed write leaves it as it was.
Status saveInpFile(const std::vector<std::string>& lines, std::string_view path);

}  // namespace vldx::cases::deckfiles
