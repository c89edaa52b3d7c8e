#pragma once
// Changes of the B-tree of an NTX file: one entry in or out, pages split, merged
// or borrowed from as a B-tree needs, freed pages put on the free list. The
// pages changed are held by the store until its commit(), so that several of
// these make one change.
// REQUIRES: the caller holds the file's exclusive lock and refreshed the store.

#include "xbase/ntx_entry.h"
#include "xbase/ntx_page_store.h"

namespace vldx::xbase::ntx {

// Where an entry goes in its run of equal keys: where record order places it
// (in a run out of record order, somewhere that keeps the keys in order), or
// at the run's end, where the DBFNTX family's programs put a changed key.
enum class InRun { RecordOrder, End };

// Puts the entry in its run of equal keys as `place` says. An equal entry met
// on the way is left as it is; one elsewhere in the run is not looked for:
// the caller knows the entry is not in the index.
Status insertItem(PageStore& store, const NtxEntry& entry, InRun place = InRun::RecordOrder);
// As insertItem, unless the entry is anywhere in the index.
Status insertUnlessPresent(PageStore& store, const NtxEntry& entry);
// Takes the entry out wherever it lies in its run. NotFound, naming the index,
// when the index does not hold it: the caller judges whether it must.
Status removeItem(PageStore& store, const NtxEntry& entry);

}  // namespace vldx::xbase::ntx
