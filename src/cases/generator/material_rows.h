#pragma once
// Reading the MATERIAL rows of a material label.

#include <array>
#include <string>
#include <vector>

#include "cases/generator/deck_numbers.h"
#include "tables/table_server.h"

namespace vldx::cases::generator {

struct MaterialRow {
    std::string labmat, libsav, ipcgrp, cipkg;  // as stored
    int idisp = 0;
    std::array<std::string, 8> rpcval, ingval;  // as stored
    ValueSource source;                         // the record, for a stop on a value
};

// The rows whose LABMAT equals `labmat` over all its characters, in record
// order. The server is left without a filter, in its first order.
std::vector<MaterialRow> materialRowsOf(tables::TableServer& material, const std::string& labmat);

// The rows of any of `labmats`, each once, in the order of the table's index
// (LABMAT+IPCGRP); in record order when the index is missing.
std::vector<MaterialRow> materialRowsByIndex(tables::TableServer& material, const std::vector<std::string>& labmats);

}  // namespace vldx::cases::generator
