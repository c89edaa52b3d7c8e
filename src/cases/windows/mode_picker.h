#pragma once
// The mode picker MODEINWINDOW ("Add  Transportation Mode"): a mode from the
// MODE table and a distance in km, added to the mode lists of every open
// case window, which are then told (#MODEIN) so that they show it.

#include <QString>
#include <optional>
#include <string>

#include "platform/ui/child_window.h"

namespace vldx::shell {
class VldxShellWindow;
}

namespace vldx::cases {

class ModePicker : public ui::ChildWindow {
    Q_OBJECT
public:
    explicit ModePicker(shell::VldxShellWindow& shell);

    // The distance edit holds four blanks and no mode is chosen.
    void setup();
    // "Add ": refuses a missing mode or distance and a mode already listed.
    void okButton();
    void closeButton() { endWindow(); }

    // NM of the chosen item; nothing when no item is chosen, the field is
    // empty or the typed text names no item.
    std::optional<std::string> chosenMode() const;

private:
    shell::VldxShellWindow& shell_;
};

}  // namespace vldx::cases
