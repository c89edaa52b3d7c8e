#pragma once
// The rows from which a CommandMenu builds a menu bar, a tool bar and its
// accelerator keys.

#include <QKeySequence>
#include <vector>

namespace vldx::ui {

struct MenuEntry {
    const char* place;             // 0-based positions, popup by popup: "0/7/3"
    int id;                        // 0 for a separator
    const char* caption;           // "" for a separator; "\t" separates a shortcut's text
    const char* symbol;            // the command delivered, or the popup's name
    const char* description = "";  // the prompt the status bar shows
    bool popup = false;
    bool greyed = false;
    const char* helpContext = "";
};

struct ToolBarEntry {
    int imageNumber;  // 0 with commandId 0 for a separator
    int commandId;
    const char* toolTip;
};

struct AcceleratorEntry {
    QKeySequence key;
    int commandId;
};

struct MenuTable {
    std::vector<MenuEntry> entries;
    int windowListPopup = -1;           // top-level position of the popup that lists the children
    std::vector<ToolBarEntry> toolBar;  // empty: the menu has no tool bar
    std::vector<AcceleratorEntry> accelerators;
};

}  // namespace vldx::ui
