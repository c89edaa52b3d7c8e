#include "cases/generator/generate_deck.h"

#include "cases/generator/deck_sections.h"
#include "cases/generator/run_stop.h"
#include "cases/generator/working_data.h"

namespace vldx::cases::generator {

DeckResult generateDeck(const CaseState& state, const DataSource& source)
{
    DeckResult result;
    DeckWriter out;
    NumberCheck numbers;
    bool writing = false;
    try {
        const WorkingData data = collectWorkingData(state, source, result.notices, result.fallbackPercent);
        writing = true;
        DeckContext c{state, source, data, out, result.notices, numbers};
        writeHeader(c);
        writeInventory(c);
        writeNormalTransport(c);
        writeAccidents(c);
        writeMaterials(c);
        writeIsotopeDefinitions(c);
        writeReleaseFractions(c);
        writeDispersalFractions(c);
        writeWeather(c);
        writeOther(c);
        writeEconomic(c);
        out.put("EOF", "EOF");
        writeShipments(c);
        writeRoute(c);
        out.put("EOF", "EOF");
        out.put("EOI", "EOI");
    } catch (RunStop& stop) {
        stop.notice.whileWriting = writing && !stop.refusesDeck;
        if (stop.refusesDeck) out.lines().clear();
        // A value met before the stop comes first, as the deck is written.
        if (!numbers.refuses()) result.notices.push_back(std::move(stop.notice));
        result.stopped = true;
    }
    if (numbers.refuses()) {
        out.lines().clear();
        result.notices.push_back(numbers.refusal());
        result.stopped = true;
    }
    result.lines = std::move(out.lines());
    return result;
}

}  // namespace vldx::cases::generator
