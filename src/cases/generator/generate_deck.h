#pragma once
// The case generator: from what a case window shows to the lines of the
// engine's input deck. Reads the data tables and writes nothing; the lines
// go into CASETEMP and .INP files through cases/deck_files.

#include "cases/case_state.h"
#include "cases/generator/data_source.h"
#include "cases/generator/deck_result.h"

namespace vldx::cases::generator {

// Runs the checks in order, collects the working data and builds every
// section of the deck, from "TITLE" to "EOI". Stops at the first failed
// check or write with its message; warnings do not stop it. Every table it
// opens is closed before it returns.
DeckResult generateDeck(const CaseState& state, const DataSource& source = {});

}  // namespace vldx::cases::generator
