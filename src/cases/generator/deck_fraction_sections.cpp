// Release, aerosol and respirable fraction sections.

#include "cases/generator/deck_numbers.h"
#include "cases/generator/deck_sections.h"
#include "cases/generator/lookup.h"
#include "cases/generator/run_stop.h"
#include "platform/runtime/text.h"

namespace vldx::cases::generator {

namespace {

// One dispersal-category section of RIDUDE or RESP.
void writeDispersalSection(DeckContext& c, const char* cls, const char* section, const std::string& firstPrefix,
                           const std::string& prefix)
{
    Server t = openTable(c.source, cls);
    // Only the categories the case uses are written, from 1 to kMaxDispersal. The first one
    // written carries the section prefix; later ones get a blank-indented "DISP=".
    bool first = true;
    for (int d = 1; d <= kMaxDispersal; ++d) {
        if (!c.data.dispersalUsed[static_cast<size_t>(d)]) continue;
        // The key is the two-character category followed by nsevText. A missing set refuses the
        // whole deck rather than skipping the category.
        if (!seekKey(*t, twoChar(d) + c.data.nsevText)) refuseDeck(missingDispersalSet(d, c.data.nsevText, cls));
        Line line(first ? firstPrefix : blanks(16) + "DISP=");
        first = false;
        // The first line holds fractions 1 to 6, each required up to nsev.
        // writeSeverityContinuations adds the ones beyond six.
        line.value(plain(d)).text("  ").joined(c.numbers.range(*t, prefix, 1, 6, c.data.nsev));
        c.out.put(section, line);
        writeSeverityContinuations(c, section, *t, prefix);
    }
}

}  // namespace

void writeReleaseFractions(DeckContext& c)
{
    Server t = openTable(c.source, "RFRAC");
    const std::vector<std::string>& groups = c.data.groups;
    for (size_t g = 1; g <= groups.size(); ++g) {
        // Each group name is sought padded to 10 characters, followed by nsevText. Groups are
        // numbered from 1 in the order of data.groups.
        if (!seekName(*t, groups[g - 1], 10, c.data.nsevText))
            refuseDeck(missingReleaseSet(groups[g - 1], c.data.nsevText));
        Line line(g == 1 ? "RELEASE  RFRAC  GROUP=" : blanks(16) + "GROUP=");
        line.value(plain(static_cast<int>(g))).text("  ").joined(c.numbers.range(*t, "RFRAC", 1, 6, c.data.nsev));
        c.out.put("RELEASE", line);
        writeSeverityContinuations(c, "RELEASE", *t, "RFRAC");
    }
}

void writeDispersalFractions(DeckContext& c)
{
    if (c.state.aerosolData) writeDispersalSection(c, "RIDUDE", "RIDUDE", blanks(8) + "RIDUDE  DISP=", "AERSOL");
    if (c.state.respData) writeDispersalSection(c, "RESP", "RESP", blanks(10) + "RESP  DISP=", "RESP");
}

}  // namespace vldx::cases::generator
