/*
 * Defines the namespace-scope field specs that several tables share, using the detail spec
 * helpers. Tables take them through TableBuilder::field, which keeps a pointer rather than a copy.
 * As namespace-scope constants they outlive every description built from them.
 */
#include "tables/shared_fields.h"

#include "tables/table_builder.h"

namespace vldx::tables {

using detail::charSpec;
using detail::numSpec;
using detail::ranged;
using detail::required;

// Two wide with picture "99". Unlike LINK's LMODE, it carries no required flag.
const FieldSpec ARATMZ_NM =
    charSpec("ARATMZ_NM", "NM", "NMODE", "The medium in which the transportation event occurs", 2, "99");

// Wrapped twice: first a range from 1 to 65 with an empty range message, then required with its
// own message.
const FieldSpec AERSOL_IDISP = required(
    ranged(numSpec("AERSOL_IDISP", "IDISP", "IDISP", "Dispersability category for this isotope in this material.", 2),
           1, 65, ""),
    "IDISP must be entered!");

const FieldSpec VIRIVI_ZADU =
    numSpec("VIRIVI_ZADU", "NSEV", "NSEV", "Number of severity categories for this data set.", 2);

const FieldSpec ARATMZ_DESCRIP =
    charSpec("ARATMZ_DESCRIP", "DESCRIP", "Description", "Description of the data set", 25);

const FieldSpec NORMAL_NORMNAME =
    charSpec("NORMAL_NORMNAME", "NORMNAME", "Name", "Name of the NORMAL data set.", 12, "!!!!!!!!!!!!");

// A range from 0 to 30; the message "Max. 30" states only the upper bound.
const FieldSpec DBPARAM_NAREAS =
    ranged(numSpec("DBPARAM_NAREAS", "NAREAS", "NAREAS", "Number of areas for the user-defined Pasquill data set.", 2),
           0, 30, "Max. 30");

const FieldSpec RFRAC_IPCGRP =
    required(charSpec("RFRAC_IPCGRP", "IPCGRP", "IPCGRP",
                      "User-defined name of physical-chemical group; the connection to the data base "
                      "for fraction released in an accident. MUST exist in release fraction data base!",
                      10, "!!!!!!!!!!"),
             "IPCGRP must be entered");

const FieldSpec RADIST_NPOP =
    charSpec("RADIST_NPOP", "NPOP", "NPOP", "The population-density zone number, (1-rural, 2-suburban, 3-urban).", 1);

const FieldSpec MATERIAL_LABMAT =
    required(charSpec("MATERIAL_LABMAT", "LABMAT", "LABMAT",
                      "Material label; the connection between the package and the material data.", 10, "!!!!!!!!!!"),
             "LABMAT must be entered");

}  // namespace vldx::tables
