// The look of every index move at the record it lands on: an index that
// another program left behind its table is found where a move meets it,
// never stood on under a key its record does not hold.

#include "platform/runtime/files.h"
#include "xbase/table.h"
#include "xbase/table_impl.h"

namespace vldx::xbase {

Result<bool> Table::Impl::confirmEntry(NtxIndex& index, const Place& at)
{
    bool inTable = false;
    bool holds = false;
    bool changing = false;
    auto held = index.holdsLocked({at.key, at.recno}, [&] {
        if (Status s = file().refreshUnderOtherLock(); !s) return s;
        inTable = at.recno >= 1 && at.recno <= file().recordCount();
        if (!inTable) return Status::ok();
        if (Status s = load(at.recno); !s) return s;
        holds = holdsKey(index, at);
        changing = !holds && file().recordLockedElsewhere(at.recno);
        return Status::ok();
    });
    if (!held) return held.status();
    // Moved by a change of this engine finished meanwhile, or being changed by another program.
    if (!*held || holds || changing) return *held && holds;
    const std::string name = files::fileNameOf(index.path());
    if (!inTable)
        return Status::error(StatusCode::Corrupt, name,
                             namesPastTheTable("record " + std::to_string(at.recno), file().recordCount()));
    return Status::error(StatusCode::Corrupt, name, keyNotHeld(at.recno));
}

}  // namespace vldx::xbase
