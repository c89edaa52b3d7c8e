// Material (dose factors) and isotope-definition sections.

#include <algorithm>
#include <tuple>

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

// What the lists take from a row: its material, isotope, group and category.
using Listed = std::tuple<std::string, std::string, std::string, int>;

// Those of the rows of `labmats`, sorted: a later read may come in another order.
std::vector<Listed> listedFrom(const std::vector<MaterialRow>& rows, const std::vector<std::string>& labmats)
{
    std::vector<Listed> out;
    for (const MaterialRow& r : rows)
        if (std::find(labmats.begin(), labmats.end(), r.labmat) != labmats.end())
            out.emplace_back(r.labmat, r.libsav, r.ipcgrp, r.idisp);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

void checkCollected(const WorkingData& data, const std::vector<std::string>& labmats,
                    const std::vector<MaterialRow>& rows)
{
    // Another user's program may have changed MATERIAL since the lists were
    // collected: the engine would meet an isotope its counts and fractions
    // leave out, or lists naming one that no line carries.
    if (listedFrom(rows, labmats) != listedFrom(data.materialRows, labmats))
        refuseDeck("The File: MATERIAL was changed by another user meanwhile! Generate the Inputfile again.");
}

void writeMaterials(DeckContext& c)
{
    if (text::padRight(c.state.form, 10) != "NONUNIT   ") return;
    c.counter = 1;
    Server material = openTable(c.source, "MATERIAL");
    // Every material of the case's packages, each row once.
    const std::vector<MaterialRow> rows = materialRowsByIndex(*material, c.data.materials);
    checkCollected(c.data, c.data.materials, rows);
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
