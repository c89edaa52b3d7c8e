/*
 * Reads the MATERIAL rows of one or several LABMAT values into MaterialRow records. readWhere sets
 * the order and a LABMAT filter, then walks the matching rows and copies each one through readRow.
 * It then drops the filter and puts the server back in order 1, or 0 when there is no index.
 * materialRowsOf walks in record order (0), and materialRowsByIndex walks in index order when an
 * index exists.
 */
#include "cases/generator/material_rows.h"

#include <algorithm>

#include "cases/generator/lookup.h"

namespace vldx::cases::generator {

namespace {

MaterialRow readRow(const tables::TableServer& m)
{
    MaterialRow r;
    r.labmat = stored(m, "LABMAT");
    r.libsav = stored(m, "LIBSAV");
    r.ipcgrp = stored(m, "IPCGRP");
    r.cipkg = stored(m, "CIPKG");
    r.idisp = number(m, "IDISP");
    for (int i = 0; i < 8; ++i) {
        // Slot i holds field number i+1, so i=0 reads RPCVAL1 and INGVAL1, and i=7 reads RPCVAL8
        // and INGVAL8.
        r.rpcval[static_cast<size_t>(i)] = stored(m, "RPCVAL" + std::to_string(i + 1));
        r.ingval[static_cast<size_t>(i)] = stored(m, "INGVAL" + std::to_string(i + 1));
    }
    r.source = sourceOf(m);
    return r;
}

std::vector<MaterialRow> readWhere(tables::TableServer& m, int order, const std::vector<std::string>& labmats)
{
    checked(m.setOrder(order));
    checked(m.setFilter([&labmats](const tables::TableServer& row) {
        return std::find(labmats.begin(), labmats.end(), stored(row, "LABMAT")) != labmats.end();
    }));
    std::vector<MaterialRow> rows;
    walkChecked(m, [&] {
        rows.push_back(readRow(m));
        return true;
    });
    checked(m.clearFilter());
    // Filter and order are reset after the walk, so the next user of the shared server sees every
    // row in its first order.
    checked(m.setOrder(m.orderCount() > 0 ? 1 : 0));
    return rows;
}

}  // namespace

std::vector<MaterialRow> materialRowsOf(tables::TableServer& material, const std::string& labmat)
{
    return readWhere(material, 0, {labmat});
}

std::vector<MaterialRow> materialRowsByIndex(tables::TableServer& material, const std::vector<std::string>& labmats)
{
    return readWhere(material, material.orderCount() > 0 ? 1 : 0, labmats);
}

}  // namespace vldx::cases::generator
