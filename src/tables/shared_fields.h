#pragma once
// Field specifications that several tables hold. Each is defined once; every
// table that holds the field points at it, so a change here changes the field
// everywhere.

#include "tables/field_spec.h"

namespace vldx::tables {

extern const FieldSpec ARATMZ_NM;        // NM of ARATMZ, SEVFRC, NORMAL
extern const FieldSpec AERSOL_IDISP;     // IDISP of RIDUDE, RESP, MATERIAL
extern const FieldSpec VIRIVI_ZADU;      // NSEV of RIDUDE, RESP, RFRAC, SEVFRC, ECONOMIC, DBPARAM
extern const FieldSpec ARATMZ_DESCRIP;   // DESCRIP of eight data tables
extern const FieldSpec NORMAL_NORMNAME;  // NORMNAME of NORMAL, MAIN
extern const FieldSpec DBPARAM_NAREAS;   // NAREAS of DBPARAM, PASQUILL
extern const FieldSpec RFRAC_IPCGRP;     // IPCGRP of RFRAC, MATERIAL
extern const FieldSpec RADIST_NPOP;      // NPOP of RADIST, SEVFRC
extern const FieldSpec MATERIAL_LABMAT;  // LABMAT of MATERIAL, PACKAGE

}  // namespace vldx::tables
