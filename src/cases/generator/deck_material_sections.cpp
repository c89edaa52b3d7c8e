// Material (dose factors) and isotope-definition sections.

#include <algorithm>

#include "cases/generator/deck_numbers.h"
#include "cases/generator/deck_sections.h"
#include "cases/generator/lookup.h"
#include "cases/generator/material_rows.h"
#include "cases/generator/run_stop.h"
#include "platform/runtime/text.h"

namespace vldx::cases::generator {

namespace {

// The engine reads all eight factors of a line it is given.
std::vector<std::string> factorValues(NumberCheck& numbers, const MaterialRow& r, const std::array<std::string, 8>& v,
                                      const char* field, size_t first, size_t last)
{
    std::vector<std::string> out;
    for (size_t i = first; i <= last; ++i)
        out.push_back(numbers.checked(text::trimRight(v[i]), r.source, field + std::to_string(i + 1)));
    return out;
}

void writeFactorLines(DeckContext& c, const std::string& prefix, const MaterialRow& r,
                      const std::array<std::string, 8>& factors, const char* field)
{
    Line first(prefix);
    first.value(c.numbers.named(text::trimRight(r.libsav), r.source, "LIBSAV"))
        .eachAfterTwo(factorValues(c.numbers, r, factors, field, 0, 3));
    c.out.put("MATERIAL", first);
    c.out.put("MATERIAL", Line(blanks(28)).joined(factorValues(c.numbers, r, factors, field, 4, 7)));
}

bool listed(const std::vector<std::string>& list, const std::string& v)
{
    return text::trim(v).empty() || std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace

void checkCollected(const WorkingData& data, const MaterialRow& row)
{
    // Another user's program may have changed MATERIAL since the lists were
    // collected: the engine would meet an isotope its counts and fractions
    // leave out. A blank name is the number check's to name.
    const bool known = listed(data.isotopes, row.libsav) && listed(data.groups, row.ipcgrp) && row.idisp >= 1 &&
                       row.idisp <= kMaxDispersal && data.dispersalUsed[static_cast<size_t>(row.idisp)];
    if (!known) refuseDeck("The File: MATERIAL was changed by another user meanwhile! Generate the Inputfile again.");
}

void writeMaterials(DeckContext& c)
{
    if (text::padRight(c.state.form, 10) != "NONUNIT   ") return;
    c.counter = 1;
    Server material = openTable(c.source, "MATERIAL");
    // Every material of the case's packages, each row once.
    const std::vector<MaterialRow> rows = materialRowsByIndex(*material, c.data.materials);
    for (const MaterialRow& r : rows) checkCollected(c.data, r);
    const std::string noValue(10, ' ');
    for (const MaterialRow& r : rows) {
        if (r.rpcval[0] == noValue) continue;
        std::string prefix = c.counter == 1 ? "MATERIAL  RPCVAL  NISO=" : blanks(18) + "NISO=";
        c.counter = 2;
        writeFactorLines(c, prefix, r, r.rpcval, "RPCVAL");
    }
    for (const MaterialRow& r : rows) {
        if (r.ingval[0] == noValue) continue;
        std::string prefix = c.counter == 1   ? "MATERIAL  INGVAL  NISO="
                             : c.counter == 2 ? blanks(10) + "INGVAL  NISO="
                                              : blanks(18) + "NISO=";
        c.counter = 3;
        writeFactorLines(c, prefix, r, r.ingval, "INGVAL");
    }
}

void writeIsotopeDefinitions(DeckContext& c)
{
    c.counter = 1;
    Server define = openTable(c.source, "DBDEFINE");
    for (const std::string& isotope : c.data.isotopes) {
        if (!seekName(*define, isotope, 10)) continue;
        Line first(c.counter == 1 ? "DEFINE  " : blanks(8));
        c.counter = 2;
        first.sepValue(value(*define, "ISONAM")).eachAfterTwo(c.numbers.range(*define, "ACCDNT", 1, 5, 5));
        c.out.put("DEFINE", first);
        c.out.put("DEFINE", Line(blanks(10)).joined(c.numbers.range(*define, "ACCDNT", 6, 11, 11)));
    }
}

}  // namespace vldx::cases::generator
