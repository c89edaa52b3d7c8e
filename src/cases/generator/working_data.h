#pragma once
// The values and lists the deck sections need, collected and checked from
// the case and the data tables before anything is written.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cases/case_state.h"
#include "cases/generator/data_source.h"
#include "cases/generator/deck_numbers.h"
#include "cases/generator/deck_result.h"
#include "cases/generator/material_rows.h"

namespace vldx::cases::generator {

// Limits of the engine's input, checked where an entry is added.
inline constexpr int kMaxPackages = 20;
inline constexpr int kMaxGroups = 20;
inline constexpr int kMaxIsotopes = 65;
inline constexpr int kMaxShipmentRows = 40;
inline constexpr int kMaxModes = 10;
inline constexpr int kMaxDispersal = 11;
// The value fields of a data set: severity fractions and costs, radii.
inline constexpr int kMaxSeverities = 20;
inline constexpr int kMaxRadialAreas = 15;

struct ShipmentRow {
    std::string modeText;  // "-" + mode for exclusive use
    std::string shipments;
    std::string pkgshp, tipkg, frgama, frneut, labmat, pkgsiz;  // as stored
    ValueSource source;                                         // the package, for a value the engine cannot read
};

struct CountryValues {
    std::string popden1, popden2, popden3, rpd, rr, rs, ru, fnoatt, itrain, bdf, xfarm, culvl, brate,
        evac;            // trimmed; empty with the country option off
    ValueSource source;  // the country record, for a value the engine cannot read
};

struct WorkingData {
    int iana = 3;
    int ipsqb = 2;
    std::array<double, 6> percent{};  // after the Pasquill fallback

    std::string irnkc, iuopt, isen;  // two-character texts
    std::string nradText;
    int nrad = 0;
    std::string nareasText;
    int nsev = 0;
    std::string nsevText;

    CountryValues country;

    std::vector<std::string> groups;                      // IPCGRP, 10 characters, first appearance
    std::vector<std::string> isotopes;                    // LIBSAV likewise
    std::array<bool, kMaxDispersal + 1> dispersalUsed{};  // by category 1..11
    std::vector<std::string> modes;                       // two-character mode keys
    std::vector<ShipmentRow> shipments;
    std::vector<std::string> materials;     // distinct LABMAT of the case's packages
    std::vector<MaterialRow> materialRows;  // theirs, as the lists were taken from them

    bool modeUsed(int m) const;
};

// Runs the checks in their order and collects the working data. Warnings go
// to `notices`; a failed check stops the run (run_stop.h).
WorkingData collectWorkingData(const CaseState& state, const DataSource& source, std::vector<Notice>& notices,
                               std::optional<std::array<double, 6>>& fallbackPercent);

}  // namespace vldx::cases::generator
