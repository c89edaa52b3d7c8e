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
        if (Status s = file().refresh(); !s) return s;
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
    const std::string behind = "the table was changed by a program that does not keep this index";
    const std::uint32_t count = file().recordCount();
    if (!inTable)
        return Status::error(StatusCode::Corrupt, name,
                             "names record " + std::to_string(at.recno) + ", past the table's " +
                                 std::to_string(count) + " record" + (count == 1 ? "" : "s") +
                                 ": records were lost from the table, or " + behind);
    return Status::error(StatusCode::Corrupt, name,
                         "gives record " + std::to_string(at.recno) + " a key the record does not hold: " + behind);
}

}  // namespace vldx::xbase
