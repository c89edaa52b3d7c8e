/*
 * Keeps the open child windows in a list of QPointers, so a destroyed window reads as null. A
 * window's closed signal clears all its entries. While broadcast walks the list, removals only
 * null entries, and the list is compacted once the outermost broadcast ends, so indexes stay
 * valid. windows, count and tableHolders skip null and ended windows.
 */
#include "shell/child_window_registry.h"

#include <algorithm>

namespace vldx::shell {

ChildWindowRegistry::ChildWindowRegistry(QObject* parent) : QObject(parent) {}

void ChildWindowRegistry::add(ui::ChildWindow* window)
{
    if (!window) return;
    const bool known = std::any_of(entries_.begin(), entries_.end(), [window](const auto& e) { return e == window; });
    // A duplicate is stored again, but only the first add connects closed, so one signal clears
    // every copy.
    entries_.emplace_back(window);
    if (!known) connect(window, &ui::ChildWindow::closed, this, [this, window] { removeAll(window); });
}

void ChildWindowRegistry::remove(ui::ChildWindow* window)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [window](const auto& e) { return e == window; });
    if (it == entries_.end()) return;
    // Erasing during a broadcast would shift the entries its loop has not reached yet.
    if (broadcasting_ > 0)
        *it = nullptr;
    else
        entries_.erase(it);
}

void ChildWindowRegistry::removeAll(ui::ChildWindow* window)
{
    for (auto& e : entries_)
        if (e == window) e = nullptr;
    if (broadcasting_ == 0) compact();
}

void ChildWindowRegistry::compact()
{
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e.isNull(); }),
                   entries_.end());
}

std::vector<ui::ChildWindow*> ChildWindowRegistry::windows() const
{
    std::vector<ui::ChildWindow*> live;
    for (const auto& e : entries_)
        if (e && !e->isEnded()) live.push_back(e.data());
    return live;
}

int ChildWindowRegistry::count() const { return static_cast<int>(windows().size()); }

int ChildWindowRegistry::tableHolders() const
{
    const auto live = windows();
    return static_cast<int>(
        std::count_if(live.begin(), live.end(), [](const ui::ChildWindow* w) { return w->holdsTables(); }));
}

void ChildWindowRegistry::broadcast(const QObject* sender, const QString& symbol)
{
    const ui::DeletionHold hold;
    ++broadcasting_;
    // The length is read again at every step: receivers may register windows.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        ui::ChildWindow* window = entries_[i].data();
        if (!window || window == sender || window->isEnded() || !window->receivesBroadcasts()) continue;
        window->receiveBroadcastMessage(symbol);
    }
    if (--broadcasting_ == 0) compact();
}

bool ChildWindowRegistry::closeAll()
{
    // Iterates a copy, because endWindow may end a window whose closed signal removes entries from
    // the live list.
    const std::vector<QPointer<ui::ChildWindow>> copy = entries_;
    for (const auto& window : copy)
        if (window) window->endWindow();
    // False when any window is still live after its endWindow.
    return count() == 0;
}

}  // namespace vldx::shell
