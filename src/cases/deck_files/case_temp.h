#pragma once
// Placing a generated deck into the CASETEMP text table, where the input-deck
// viewer shows it from, and the whole run of the "Generate Inputfile" button
// without its window. The generator itself writes nothing; this folder holds
// what a deck is written to.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cases/case_state.h"
#include "cases/generator/data_source.h"
#include "cases/generator/deck_result.h"
#include "platform/runtime/status.h"

namespace vldx::cases::deckfiles {

// Empties CASETEMP and appends one record per line, in order, through one
// exclusive open: another copy of the program that generates meanwhile is
// refused rather than mixing its deck into this one. `emptied`, when given,
// tells whether the table was emptied, and `stored` gets the lines as the
// table holds them once all are written.
Status writeCaseTemp(const std::vector<std::string>& lines, bool* emptied = nullptr,
                     std::vector<std::string>* stored = nullptr);

struct GenerationRun {
    // The message boxes to show, in this order; an error box ends the run.
    std::vector<generator::Notice> notices;
    // The deck is complete in CASETEMP: open the input-deck viewer.
    bool openViewer = false;
    // The deck as CASETEMP holds it then, for the viewer to find there.
    std::vector<std::string> stored;
    // The percentages the window shows after the Pasquill fallback.
    std::optional<std::array<double, 6>> fallbackPercent;
};

// generateDeck(), then CASETEMP: untouched after a stop during the checks;
// emptied and holding the lines written before a stop while writing; holding
// the whole deck otherwise. A CASETEMP that cannot be emptied ends the run
// with "The File: CASETEMP is open! Close windows and try again!".
GenerationRun generateIntoCaseTemp(const CaseState& state, const generator::DataSource& source = {});

}  // namespace vldx::cases::deckfiles
