#pragma once
// Changes of the B-tree of an NTX file: one entry in or out, pages split, merged
// or borrowed from as a B-tree needs, freed pages put on the free list. The
// pages changed are held by the store until its commit(), so that several of
// these make one change.
// REQUIRES: the caller holds the file's exclusive lock and refreshed the store.

#include "xbase/ntx_index.h"
#include "xbase/ntx_page_store.h"

namespace vldx::xbase::ntx {

// An entry already present (same key and record number) is left as it is.
Status insertItem(PageStore& store, const NtxEntry& entry);
// NotFound when the entry is not in the index.
Status removeItem(PageStore& store, const NtxEntry& entry);

}  // namespace vldx::xbase::ntx
