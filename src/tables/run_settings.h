#pragma once
// Run-wide settings of the program, read at the moment a table server opens
// its file.

namespace vldx::xbase {
class FileAccess;
}

namespace vldx::tables {

// Records marked deleted are skipped by every move, seek and filter of a
// server opened while on.
void setDeletedHidden(bool on);
bool deletedHidden();

// Tests only: the file interface every server opened from now on passes in
// its open options (see xbase::OpenOptions::files); null for the system's.
void setFileAccess(xbase::FileAccess* files);
xbase::FileAccess* fileAccess();

}  // namespace vldx::tables
