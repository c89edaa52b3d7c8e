#pragma once
// Run-wide settings of the engine, read at the moment a table is opened or moved.

namespace vldx::xbase {

// Records marked deleted are skipped by every move, seek and filter while on.
void setDeletedHidden(bool on);
bool deletedHidden();

// The global exclusive setting that table descriptions without a declared
// shared mode follow; off unless a command switches it on.
void setExclusive(bool on);
bool exclusive();

}  // namespace vldx::xbase
