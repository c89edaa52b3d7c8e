#include "cases/deck_files/case_temp.h"

#include "bridge/database_error.h"
#include "cases/generator/generate_deck.h"
#include "cases/generator/lookup.h"
#include "tables/table_server.h"

namespace vldx::cases::deckfiles {

Status appendToCaseTemp(const std::vector<std::string>& lines)
{
    auto opened = tables::openServer("CASETEMP");
    if (!opened) return opened.status();
    auto& server = opened.value();
    for (const std::string& line : lines) {
        if (Status s = server->append(); !s) return s;
        if (Status s = server->putString("TEXTFLD", line); !s) return s;
    }
    if (Status s = server->commit(); !s) return s;
    return server->close();
}

GenerationRun generateIntoCaseTemp(const CaseState& state, const generator::DataSource& source)
{
    generator::DeckResult deck = generator::generateDeck(state, source);
    GenerationRun run;
    run.fallbackPercent = deck.fallbackPercent;
    for (const generator::Notice& n : deck.notices)
        if (!n.whileWriting) run.notices.push_back(n);
    if (deck.stopped && !deck.stoppedWhileWriting()) return run;

    if (Status emptied = tables::emptyTable("CASETEMP"); !emptied) {
        run.notices.push_back(emptied.code() == StatusCode::InUse
                                  ? generator::tableNotice(BoxKind::Error, bridge::kDatabaseErrorTitle,
                                                           "The File: CASETEMP is open! Close windows and try again!")
                                  : generator::databaseErrorNotice({}, emptied));
        return run;
    }
    for (const generator::Notice& n : deck.notices)
        if (n.whileWriting && n.kind == BoxKind::Warning) run.notices.push_back(n);
    if (Status s = appendToCaseTemp(deck.lines); !s) {
        run.notices.push_back(generator::databaseErrorNotice("The File: CASETEMP can NOT be written! (", s, ")", true));
        return run;
    }
    if (deck.stopped) {
        run.notices.push_back(*deck.stop());
        return run;
    }
    run.openViewer = true;
    return run;
}

}  // namespace vldx::cases::deckfiles
