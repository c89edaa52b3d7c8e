#pragma once
// The shell's menu bar and the menu, tool bar and accelerator keys that every
// data window and case window shows (one instance per window).

#include "platform/ui/command_menu.h"
#include "platform/ui/menu_tables.h"

namespace vldx::shell {

const ui::MenuTable& vldxShellMenuTable();
const ui::MenuTable& vldxChildMenuTable();

class VldxShellMenu : public ui::CommandMenu {
    Q_OBJECT
public:
    explicit VldxShellMenu(QObject* parent = nullptr);
};

class VldxChildMenu : public ui::CommandMenu {
    Q_OBJECT
public:
    explicit VldxChildMenu(QObject* parent = nullptr);
};

// Item ids the windows disable.
namespace menuid {
constexpr int kCut = 26943;
constexpr int kCopy = 26944;
constexpr int kPaste = 26945;
constexpr int kClear = 26946;
constexpr int kGoTop = 26948;
constexpr int kSkipPrevious = 26949;
constexpr int kSkipNext = 26950;
constexpr int kGoBottom = 26951;
constexpr int kNew = 26953;
constexpr int kOpen = 26954;
constexpr int kCopyRecord = 26955;
constexpr int kSaveCase = 26956;
constexpr int kDelete = 26957;
constexpr int kPrintRecords = 26958;
constexpr int kChildReindex = 26939;
}  // namespace menuid

}  // namespace vldx::shell
