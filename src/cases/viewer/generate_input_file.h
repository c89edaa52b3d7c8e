#pragma once
// The "Generate Inputfile" button of both case windows: one run of the
// generator into CASETEMP, its message boxes in order, and the input-deck
// viewer when the deck is complete.

#include <array>
#include <functional>

#include "cases/case_state.h"

class QWidget;

namespace vldx::shell {
class VldxShellWindow;
}

namespace vldx::cases {

class InpDataBrowser;

// Called with the six percentages (A to F) the window must show after the
// Pasquill fallback; not called otherwise.
using ShowFallbackPercent = std::function<void(const std::array<double, 6>&)>;

// Generates the deck of `state` into CASETEMP and shows the run's message
// boxes through ui::userDialogs() in order, owned by `caseWindow` (the shell
// when null), which also shows the busy pointer while the deck is made. The
// fallback percentages go to `showFallbackPercent` once its warning is
// closed. A complete deck opens the input-deck viewer in `shell`, which is
// returned; nullptr otherwise. While a viewer holds CASETEMP the run is
// refused with "The File: CASETEMP is open! Close windows and try again!"
// and the deck that viewer shows is kept.
InpDataBrowser* generateInputFile(shell::VldxShellWindow& shell, const CaseState& state,
                                  const ShowFallbackPercent& showFallbackPercent, QWidget* caseWindow = nullptr);

}  // namespace vldx::cases
