#pragma once
// The sections of the deck, each writing its lines in deck order. Internal to
// the generator; generate_deck.cpp calls them in turn.

#include <vector>

#include "cases/case_state.h"
#include "cases/generator/data_source.h"
#include "cases/generator/deck_line.h"
#include "cases/generator/deck_numbers.h"
#include "cases/generator/deck_result.h"
#include "cases/generator/material_rows.h"
#include "cases/generator/working_data.h"

namespace vldx::cases::generator {

struct DeckContext {
    const CaseState& state;
    const DataSource& source;
    const WorkingData& data;
    DeckWriter& out;
    std::vector<Notice>& notices;
    NumberCheck& numbers;
    // Decides which line of a section carries its keyword; each section sets
    // it to 1 at its start and the keyword line moves it on.
    int counter = 1;
};

// A line of one country value, which goes in when the value is filled.
struct CountryLine {
    const char* key;
    const char* field;
    const std::string* value;
};

// deck_head_sections.cpp
void writeHeader(DeckContext& c);
void writeInventory(DeckContext& c);
void writeNormalTransport(DeckContext& c);
void writeAccidents(DeckContext& c);
// deck_material_sections.cpp
void writeMaterials(DeckContext& c);
void writeIsotopeDefinitions(DeckContext& c);
// deck_fraction_sections.cpp
void writeReleaseFractions(DeckContext& c);
void writeDispersalFractions(DeckContext& c);
// deck_weather_sections.cpp
void writeWeather(DeckContext& c);
void writeOther(DeckContext& c);
void writeEconomic(DeckContext& c);
// deck_shipment_sections.cpp
void writeShipments(DeckContext& c);
void writeRoute(DeckContext& c);

// Refuses the deck when the MATERIAL rows of `labmats` read again while the
// deck is written are not those the working lists were taken from: a row
// added, deleted, or given another material, isotope, group or category.
void checkCollected(const WorkingData& data, const std::vector<std::string>& labmats,
                    const std::vector<MaterialRow>& rows);

// The lines of 24 blanks that carry severity categories 7 to 20 of a
// fraction record, as many as the number of categories asks for; the engine
// reads the categories up to that number.
void writeSeverityContinuations(DeckContext& c, const char* section, const tables::TableServer& server,
                                const std::string& prefix);

}  // namespace vldx::cases::generator
