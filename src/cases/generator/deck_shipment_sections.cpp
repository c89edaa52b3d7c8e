// Shipment rows with their materials, package sizes and the route.

#include "cases/generator/deck_numbers.h"
#include "cases/generator/deck_sections.h"
#include "cases/generator/lookup.h"
#include "cases/generator/material_rows.h"
#include "cases/generator/run_stop.h"
#include "platform/runtime/text.h"

namespace vldx::cases::generator {

void writeShipments(DeckContext& c)
{
    Server material = openTable(c.source, "MATERIAL");
    const ValueSource theCase = caseSource(c.state.title);
    for (const ShipmentRow& r : c.data.shipments) {
        Line line("ISOTOPES  ");
        line.joined({text::trimRight(r.modeText),
                     c.numbers.checked(text::trimRight(r.shipments), theCase, "Number of Shipments"),
                     c.numbers.checked(text::trimRight(r.pkgshp), r.source, "PKGSHP"),
                     c.numbers.checked(text::trimRight(r.tipkg), r.source, "TIPKG"),
                     c.numbers.checked(text::trimRight(r.frgama), r.source, "FRGAMA"),
                     c.numbers.checked(text::trimRight(r.frneut), r.source, "FRNEUT"),
                     c.numbers.named(text::trimRight(r.labmat), r.source, "LABMAT")});
        c.out.put("ISOTOPES", line);
        const std::vector<MaterialRow> rows = materialRowsOf(*material, r.labmat);
        checkCollected(c.data, {r.labmat}, rows);
        for (const MaterialRow& m : rows) {
            Line row;
            row.joined({c.numbers.named(text::trimRight(m.libsav), m.source, "LIBSAV"),
                        c.numbers.checked(text::trimRight(m.cipkg), m.source, "CIPKG"),
                        c.numbers.named(text::trimRight(m.ipcgrp), m.source, "IPCGRP")});
            c.out.put("ISOTOPES", row.sepValue(twoChar(m.idisp)));
        }
    }
    bool first = true;
    for (const ShipmentRow& r : c.data.shipments) {
        Line line(first ? "PKGSIZ  " : blanks(8));
        first = false;
        // Without its material the size would be read as the material.
        c.out.put("PKGSIZ", line.joined({c.numbers.named(text::trimRight(r.labmat), r.source, "LABMAT"),
                                         c.numbers.checked(text::trimRight(r.pkgsiz), r.source, "PKGSIZ")}));
    }
}

void writeRoute(DeckContext& c)
{
    const CaseState& s = c.state;
    if (s.aggregateData) {
        const ValueSource theCase = caseSource(s.title);
        for (size_t j = 0; j < s.modes.size(); ++j) {
            const char* prefix = j > 0                          ? "        NMODE="
                                 : s.window == CaseWindow::Edit ? "DISTKM  NMODE = "
                                                                : "DISTKM  NMODE=";
            const std::string distance = text::trimRight(j < s.distances.size() ? s.distances[j] : "");
            const std::string mode = text::trimRight(s.modes[j]);
            Line line(prefix);
            // The engine reads the mode as a number here and on the shipment
            // lines; a blank one stored by another program would shift both.
            line.value(c.numbers.checked(mode, theCase, "Mode " + std::to_string(j + 1)))
                .sepValue(c.numbers.checked(distance, theCase, "Distance for Mode " + mode));
            c.out.put("DISTKM", line);
        }
        return;
    }
    Server link = openTable(c.source, "LINK");
    static const char* const fields[] = {"LMODE", "LDIST", "LSPED", "LPOPD", "LVDEN", "LARAT", "LZONE", "LTYPE"};
    for (const std::string& name : s.links) {
        // A blank name (another program's row) names no link. Passed over,
        // as the mode pass passes it: ending the route there would leave the
        // modes of the links after it in the deck without their route lines.
        if (text::trim(name).empty()) continue;
        // Checked before writing, but another user's program may have taken it
        // out since: a route line without values would be another route.
        if (!seekName(*link, name, 12)) refuseDeck(missingLink(name));
        std::vector<std::string> values;
        // The population zone is a letter (R, S, U); the rest are numbers.
        // A blank zone would have the engine take the road type for it.
        for (const char* f : fields)
            values.push_back(std::string_view(f) == "LZONE" ? c.numbers.named(value(*link, f), sourceOf(*link), f)
                                                            : c.numbers.field(*link, f));
        c.out.put("LINK", Line("LINK  ").joined(values));
    }
}

}  // namespace vldx::cases::generator
