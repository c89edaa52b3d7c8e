#pragma once
// A case window's own lists (in its CaseState): what the pickers add and the
// remove buttons take away. A picker's broadcast reaches every open case
// window, and each window adds the item to its own lists; the store never
// keeps a list of its own.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cases/case_state.h"
#include "cases/store/case_message.h"

namespace vldx::cases::store {

inline constexpr int kNameWidth = 12;  // PACKAGE, LINKNAME
inline constexpr int kModeWidth = 2;   // NM

// What the aggregate list box shows for a mode: "NM: 1 / Dist: 250       ",
// mode and distance untrimmed.
std::string modeText(std::string_view mode, std::string_view distance);

// Appends a mode to the three parallel lists, unchecked.
void appendMode(CaseState& c, std::string_view mode, std::string_view distance);

enum class ListAdd {
    Added,
    Listed,  // already in the list: the list is unchanged
    Blank,   // no name (a blank row): never listed
};

// Names are compared and listed at 12 characters, case included, padded with
// blanks: a name padded with NUL bytes is the same name.
ListAdd addPackage(CaseState& c, std::string_view name);
ListAdd addLink(CaseState& c, std::string_view name);
// The mode picker's refusals before any list is looked at: no mode chosen,
// or a distance of blanks. nullopt when both are there.
std::optional<Message> checkModeInput(const std::optional<std::string>& mode, std::string_view distance);
// A mode already listed (padded as a name is) is refused whatever its
// distance. The distance is kept as typed, blanks included.
ListAdd addMode(CaseState& c, std::string_view mode, std::string_view distance);

Message modeMissingError();   // "Both Mode and Distance MUST be included!"
Message modeIncludedError();  // "This Mode is already included!"

// A picker's Select or Add, delivered to the lists of every open case window
// (`windows`, in registration order). `addedTo` holds the positions of the
// windows that took the item, whose list boxes then add it as their last
// item. `message` is the refusal the picker shows.
struct PickOutcome {
    std::vector<std::size_t> addedTo;
    std::optional<Message> message;
};
PickOutcome pickPackage(std::span<CaseState* const> windows, std::string_view name);
PickOutcome pickLink(std::span<CaseState* const> windows, std::string_view name);
PickOutcome pickMode(std::span<CaseState* const> windows, const std::optional<std::string>& mode,
                     std::string_view distance);

// The remove buttons. `selected` is the list box's current item, counted
// from 1; 0 when none is selected. With an empty list nothing happens and
// nothing is said.
struct RemoveOutcome {
    bool removed = false;  // the window deletes item `selected` of its list box
    std::optional<Message> message;
};
RemoveOutcome removePackage(CaseState& c, int selected);
// Works on the links of a link case, on the modes of an aggregate case.
RemoveOutcome removeLinkOrMode(CaseState& c, int selected);

}  // namespace vldx::cases::store
