#include "cases/store/case_lists.h"

#include <algorithm>

#include "platform/runtime/text.h"

namespace vldx::cases::store {

namespace {

Message error(const char* text) { return {"", text, BoxKind::Error}; }

ListAdd addName(std::vector<std::string>& list, std::string_view name)
{
    // A blank name comes from Select on an empty table; it would stand for
    // no package or link at all.
    if (text::trim(name).empty()) return ListAdd::Blank;
    std::string stored = text::padRight(name, kNameWidth);
    if (std::find(list.begin(), list.end(), stored) != list.end()) return ListAdd::Listed;
    list.push_back(std::move(stored));
    return ListAdd::Added;
}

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
    return selected >= 1 && static_cast<std::size_t>(selected) <= list.size() &&
           !text::trim(list[selected - 1]).empty();
}

void eraseAt(std::vector<std::string>& list, int selected) { list.erase(list.begin() + (selected - 1)); }

}  // namespace

std::string modeText(std::string_view mode, std::string_view distance)
{
    return "NM: " + std::string(mode) + "/ Dist: " + std::string(distance);
}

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
    if (!mode || text::trim(*mode).empty() || text::trim(distance).empty()) return modeMissingError();
    return std::nullopt;
}

ListAdd addMode(CaseState& c, std::string_view mode, std::string_view distance)
{
    if (text::trim(mode).empty() || text::trim(distance).empty()) return ListAdd::Blank;
    const std::string stored = text::padRight(mode, kModeWidth);
    if (std::find(c.modes.begin(), c.modes.end(), stored) != c.modes.end()) return ListAdd::Listed;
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
    if ((out.message = checkModeInput(mode, distance))) return out;
    bool listed = false;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        ListAdd r = addMode(*windows[i], *mode, distance);
        if (r == ListAdd::Added) out.addedTo.push_back(i);
        listed = listed || r == ListAdd::Listed;
    }
    if (out.addedTo.empty() && listed) out.message = modeIncludedError();
    return out;
}

RemoveOutcome removePackage(CaseState& c, int selected)
{
    if (c.packages.empty()) return {};
    if (selected == 0) return {false, error("You MUST select a package to delete!")};
    if (!holdsEntry(c.packages, selected)) return {false, error("This is not a package!")};
    eraseAt(c.packages, selected);
    return {true, std::nullopt};
}

RemoveOutcome removeLinkOrMode(CaseState& c, int selected)
{
    if (!c.aggregateData) {
        if (c.links.empty()) return {};
        if (selected == 0) return {false, error("You MUST select an item to delete!")};
        if (!holdsEntry(c.links, selected)) return {false, error("This is not a Link!")};
        eraseAt(c.links, selected);
        return {true, std::nullopt};
    }
    if (c.modeTexts.empty()) return {};
    if (selected == 0) return {false, error("You MUST select an item to delete!")};
    const std::size_t n = static_cast<std::size_t>(std::max(selected, 0));
    if (!holdsEntry(c.modeTexts, selected) || n > c.modes.size() || n > c.distances.size())
        return {false, error("This is not a Aggregate!")};
    eraseAt(c.modeTexts, selected);
    eraseAt(c.modes, selected);
    eraseAt(c.distances, selected);
    return {true, std::nullopt};
}

}  // namespace vldx::cases::store
