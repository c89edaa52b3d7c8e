/*
 * Keeps a case window's package, link and mode lists: names are normalized to a fixed width before
 * they are compared or stored, and blanks and duplicates are refused. A picker's choice is offered
 * to each window's own state in turn, and the positions of the windows that took it are returned.
 * Modes live in three parallel vectors (modes, distances, modeTexts) that appendMode grows
 * together and removeLinkOrMode shrinks at the same index. pickMode checks its input once, before
 * any window is looked at.
 */
#include "cases/store/case_lists.h"

#include <algorithm>

#include "platform/runtime/text.h"

namespace vldx::cases::store {

namespace {

// Refusals carry an empty caption; only the box kind marks them as errors.
Message error(const char* text) { return {"", text, BoxKind::Error}; }

// Another xBase program pads with NUL bytes, in the table a picker reads or
// in the case's rows: padded either way a name is one entry, or the case
// would hold it twice.
std::string entryOf(std::string_view name, int width) { return text::padRight(text::unpadded(name), width); }

// Each stored entry is normalized again at the same width before the comparison, so an entry
// pushed unnormalized (loadCase stores raw row values) still matches the normalized `entry`.
bool listed(const std::vector<std::string>& list, const std::string& entry, int width)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string& e) { return entryOf(e, width) == entry; });
}

// The list keeps the normalized form, blank-padded to kNameWidth (12), so later comparisons and
// saves see one spelling per name.
ListAdd addName(std::vector<std::string>& list, std::string_view name)
{
    // A blank name comes from Select on an empty table; it would stand for
    // no package or link at all.
    std::string stored = entryOf(name, kNameWidth);
    if (text::trim(stored).empty()) return ListAdd::Blank;
    if (listed(list, stored, kNameWidth)) return ListAdd::Listed;
    list.push_back(std::move(stored));
    return ListAdd::Added;
}

// Each window decides on its own: one that already lists the name, or gets a blank, is left out of
// addedTo. No message is produced here, unlike pickMode.
PickOutcome pickName(std::span<CaseState* const> windows, std::string_view name,
                     std::vector<std::string> CaseState::*list)
{
    PickOutcome out;
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (addName(windows[i]->*list, name) == ListAdd::Added) out.addedTo.push_back(i);
    return out;
}

// Whether `selected` names an entry of `list` that holds something. The list
// box can be longer than the list when the list changed under it.
bool holdsEntry(const std::vector<std::string>& list, int selected)
{
    // The range check runs before list[selected - 1], so a negative index or one past the list's
    // end returns false without indexing.
    return selected >= 1 && static_cast<std::size_t>(selected) <= list.size() &&
           !text::trim(list[selected - 1]).empty();
}

// Precondition: selected lies in 1..size. Callers reach this only after holdsEntry has passed.
void eraseAt(std::vector<std::string>& list, int selected) { list.erase(list.begin() + (selected - 1)); }

}  // namespace

// For example, mode "1 " (padded to kModeWidth) and distance "250" give "NM: 1 / Dist: 250"; the
// blank before the slash is the mode's own padding.
std::string modeText(std::string_view mode, std::string_view distance)
{
    return "NM: " + std::string(mode) + "/ Dist: " + std::string(distance);
}

// All three vectors grow by one, so index i names the same mode in each.
void appendMode(CaseState& c, std::string_view mode, std::string_view distance)
{
    c.modes.emplace_back(mode);
    c.distances.emplace_back(distance);
    c.modeTexts.push_back(modeText(mode, distance));
}

ListAdd addPackage(CaseState& c, std::string_view name) { return addName(c.packages, name); }

ListAdd addLink(CaseState& c, std::string_view name) { return addName(c.links, name); }

Message modeMissingError() { return error("Both Mode and Distance MUST be included!"); }

Message modeIncludedError() { return error("This Mode is already included!"); }

std::optional<Message> checkModeInput(const std::optional<std::string>& mode, std::string_view distance)
{
    // The mode is normalized before the blank test, so a mode holding only padding counts as
    // missing, just as addMode would see it.
    if (!mode || text::trim(entryOf(*mode, kModeWidth)).empty() || text::trim(distance).empty())
        return modeMissingError();
    return std::nullopt;
}

ListAdd addMode(CaseState& c, std::string_view mode, std::string_view distance)
{
    const std::string stored = entryOf(mode, kModeWidth);
    // addMode repeats the blank test because it can be called without checkModeInput. Only NM is
    // compared for duplicates.
    if (text::trim(stored).empty() || text::trim(distance).empty()) return ListAdd::Blank;
    if (listed(c.modes, stored, kModeWidth)) return ListAdd::Listed;
    appendMode(c, stored, distance);
    return ListAdd::Added;
}

PickOutcome pickPackage(std::span<CaseState* const> windows, std::string_view name)
{
    return pickName(windows, name, &CaseState::packages);
}

PickOutcome pickLink(std::span<CaseState* const> windows, std::string_view name)
{
    return pickName(windows, name, &CaseState::links);
}

PickOutcome pickMode(std::span<CaseState* const> windows, const std::optional<std::string>& mode,
                     std::string_view distance)
{
    PickOutcome out;
    // On a refusal, the function returns with addedTo empty and no window touched.
    if ((out.message = checkModeInput(mode, distance))) return out;
    bool listed = false;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        // checkModeInput has already refused an empty optional, so *mode holds a value here.
        ListAdd r = addMode(*windows[i], *mode, distance);
        if (r == ListAdd::Added) out.addedTo.push_back(i);
        listed = listed || r == ListAdd::Listed;
    }
    // For example, with three windows where two already list mode "1", addedTo is {2} and no
    // message is set. Only when every window refuses, with at least one as Listed, is "already
    // included" shown; Blank results never count as listed.
    if (out.addedTo.empty() && listed) out.message = modeIncludedError();
    return out;
}

RemoveOutcome removePackage(CaseState& c, int selected)
{
    // An empty list gives the default outcome: nothing removed, nothing said.
    if (c.packages.empty()) return {};
    if (selected == 0) return {false, error("You MUST select a package to delete!")};
    if (!holdsEntry(c.packages, selected)) return {false, error("This is not a package!")};
    eraseAt(c.packages, selected);
    return {true, std::nullopt};
}

RemoveOutcome removeLinkOrMode(CaseState& c, int selected)
{
    // A link case works on links; an aggregate case works on modeTexts, the strings its list box
    // shows.
    if (!c.aggregateData) {
        if (c.links.empty()) return {};
        if (selected == 0) return {false, error("You MUST select an item to delete!")};
        if (!holdsEntry(c.links, selected)) return {false, error("This is not a Link!")};
        eraseAt(c.links, selected);
        return {true, std::nullopt};
    }
    if (c.modeTexts.empty()) return {};
    if (selected == 0) return {false, error("You MUST select an item to delete!")};
    // holdsEntry checks only modeTexts. n is also compared with the sizes of modes and distances,
    // so that all three erases below stay in range.
    const std::size_t n = static_cast<std::size_t>(std::max(selected, 0));
    if (!holdsEntry(c.modeTexts, selected) || n > c.modes.size() || n > c.distances.size())
        return {false, error("This is not a Aggregate!")};
    // The same index is erased from each vector, which keeps the three lists parallel.
    eraseAt(c.modeTexts, selected);
    eraseAt(c.modes, selected);
    eraseAt(c.distances, selected);
    return {true, std::nullopt};
}

}  // namespace vldx::cases::store
