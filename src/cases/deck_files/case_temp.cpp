/*
 * Writes a generated deck into the CASETEMP table and drives one whole generation into it.
 * generateIntoCaseTemp calls generateDeck and keeps the notices raised during the checks. Unless
 * the deck stopped before writing, it hands the lines to writeCaseTemp, which passes a refill
 * callback to tables::emptyTable. The run's notices then come in a fixed order: a failure to
 * empty, the writing warnings, a write error, then the stop. The viewer is asked for only when
 * none of these ends the run.
 */
#include "cases/deck_files/case_temp.h"

#include "bridge/database_error.h"
#include "cases/generator/generate_deck.h"
#include "cases/generator/lookup.h"
#include "tables/table_server.h"

namespace vldx::cases::deckfiles {

Status writeCaseTemp(const std::vector<std::string>& lines, bool* emptied, std::vector<std::string>* stored)
{
    // The refill appends one record per line and commits once at the end. The first failing step
    // returns its status, so a failed append skips the commit.
    const auto refill = [&](tables::TableServer& server) {
        for (const std::string& line : lines) {
            if (Status s = server.append(); !s) return s;
            if (Status s = server.putString("TEXTFLD", line); !s) return s;
        }
        if (Status s = server.commit(); !s) return s;
        // Reading the table back is a second pass, made only when the caller wants the stored
        // lines.
        if (!stored) return Status::ok();
        auto written = tables::fieldLines(server, "TEXTFLD");
        if (!written) return written.status();
        *stored = std::move(written.value());
        return Status::ok();
    };
    return tables::emptyTable("CASETEMP", refill, emptied);
}

GenerationRun generateIntoCaseTemp(const CaseState& state, const generator::DataSource& source)
{
    generator::DeckResult deck = generator::generateDeck(state, source);
    GenerationRun run;
    run.fallbackPercent = deck.fallbackPercent;
    for (const generator::Notice& n : deck.notices)
        if (!n.whileWriting) run.notices.push_back(n);
    if (deck.stopped && !deck.stoppedWhileWriting()) return run;

    bool emptied = false;
    const Status written = writeCaseTemp(deck.lines, &emptied, &run.stored);
    // If the table was not emptied, nothing was written. An InUse status gets the close-windows
    // message; any other status gets the general database error box.
    if (!emptied) {
        run.notices.push_back(written.code() == StatusCode::InUse
                                  ? generator::tableNotice(BoxKind::Error, bridge::kDatabaseErrorTitle,
                                                           "The File: CASETEMP is open! Close windows and try again!")
                                  : generator::databaseErrorNotice({}, written));
        return run;
    }
    // Warnings raised while writing are kept only once the table was emptied. They come before a
    // write error or the stop.
    for (const generator::Notice& n : deck.notices)
        if (n.whileWriting && n.kind == BoxKind::Warning) run.notices.push_back(n);
    if (!written) {
        run.notices.push_back(
            generator::databaseErrorNotice("The File: CASETEMP can NOT be written! (", written, ")", true));
        return run;
    }
    // After a stop while writing, CASETEMP keeps the lines written so far. The stop notice is
    // shown, but no viewer opens.
    if (deck.stopped) {
        run.notices.push_back(*deck.stop());
        return run;
    }
    run.openViewer = true;
    return run;
}

}  // namespace vldx::cases::deckfiles
