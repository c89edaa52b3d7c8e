/*
 * Implements the Table actions that change records or take locks: appending a blank record,
 * setting or clearing a record's deleted flag, committing pending changes (whole or onto chosen
 * fields), taking and letting go of record locks, emptying the table, and locking the whole file.
 * All of them work on the shared Impl state: the record buffer, the dirty flag, the refused
 * status, eof, lockedRecords and fileLocked. Each Status-returning method answers through m.note.
 * Most of them flush a pending change before they move, lock or write, so a buffered edit reaches
 * the file before the next action.
 */
#include "xbase/file_locks.h"
#include "xbase/table.h"
#include "xbase/table_impl.h"

#include <cerrno>

namespace vldx::xbase {

Status Table::append()
{
    const ActionWaits waits;
    Impl& m = *impl_;
    if (Status s = m.checkChange(); !s) return m.note(s);
    if (Status s = m.flush(); !s) return m.note(s);
    // A record of recordLength spaces; its leading space is the same not-deleted flag that recall
    // writes.
    const std::string blank(m.header().recordLength, ' ');
    auto recno = m.unit().append(blank, m.hold(), false, &m);
    if (!recno) return m.note(recno.status());
    // The buffer takes the bytes just appended, so it is not dirty: nothing is owed to the file
    // yet.
    m.record = blank;
    m.dirty = false;
    // Clears a change refused on the record that was current before, so that refusal cannot fail
    // the next commit of the new record.
    m.refused = Status::ok();
    m.standOn(Place{*recno, m.currentKey()});
    m.found = false;
    return m.note(Status::ok());
}

Status Table::deleteRecord()
{
    Impl& m = *impl_;
    if (Status s = m.checkChange(); !s) return m.note(s);
    // At eof there is no current record whose flag byte could be set; recall and lockRecord make
    // the same check.
    if (m.eof) return m.note(Status::error(StatusCode::InvalidArgument, m.path, "no current record (end of file)"));
    m.touch();
    m.record[0] = kDeletedFlag;
    return m.note(Status::ok());
}

Status Table::recall()
{
    Impl& m = *impl_;
    if (Status s = m.checkChange(); !s) return m.note(s);
    if (m.eof) return m.note(Status::error(StatusCode::InvalidArgument, m.path, "no current record (end of file)"));
    m.touch();
    m.record[0] = ' ';
    return m.note(Status::ok());
}

Status Table::commit()
{
    const ActionWaits waits;
    Impl& m = *impl_;
    if (m.closed()) return m.note(m.closedStatus());
    if (Status s = m.flush(); !s) return m.note(s);
    // A change refused earlier fails the commit even after a clean flush, so its failure is not
    // lost.
    if (m.refused.failed()) return m.note(m.refused);
    return m.note(m.unit().writeHeld());
}

Status Table::commitOnto(const std::vector<int>& fields)
{
    const ActionWaits waits;
    Impl& m = *impl_;
    if (m.closed()) return m.note(m.closedStatus());
    RecordUnit::Onto onto;
    // Positions are 1-based. Position 3 becomes index 2, and that field's offset and length join
    // onto.own. A position of 0 or past fieldCount fails before anything is flushed. A repeated
    // position is added twice.
    for (const int pos : fields) {
        if (pos < 1 || pos > fieldCount())
            return m.note(
                Status::error(StatusCode::InvalidArgument, m.path, "no field at position " + std::to_string(pos)));
        const auto i = static_cast<std::size_t>(pos) - 1;
        onto.own.emplace_back(m.header().offsets[i], static_cast<std::size_t>(m.header().fields[i].length));
    }
    if (Status s = m.flush(&onto); !s) return m.note(s);
    if (m.refused.failed()) return m.note(m.refused);
    return m.note(m.unit().writeHeld());
}

Status Table::lockRecord()
{
    const ActionWaits waits;
    Impl& m = *impl_;
    if (Status s = m.checkChange(); !s) return m.note(s);
    if (m.eof) return m.note(Status::error(StatusCode::InvalidArgument, m.path, "no current record (end of file)"));
    if (Status s = m.flush(); !s) return m.note(s);
    if (m.refused.failed()) return m.note(m.refused);
    const RecordUnit::Hold hold = m.hold();
    // With a Sole hold no record lock is taken and no unchanged check is made.
    if (hold == RecordUnit::Hold::Sole) return m.note(Status::ok());
    const std::uint32_t recno = m.place.recno;
    // A lock this process holds already (a record appended here and still
    // owed its keys) is its holder's to let go, not this instance's.
    if (hold == RecordUnit::Hold::Record && !m.file().locksRecord(recno)) {
        if (Status s = m.file().lockRecord(recno); !s) return m.note(s);
        // Listed so that unlockRecord lets it go.
        m.lockedRecords.push_back(recno);
    }
    // Under the lock the look sees the file as it is (see RecordUnit::write).
    const Status s = m.file().checkUnchanged(recno, m.record);
    // A failed check lets go of the lock only when this instance's list holds it; std::erase
    // returns how many entries it removed.
    if (!s && std::erase(m.lockedRecords, recno) > 0) m.file().unlockRecord(recno);
    return m.note(s);
}

void Table::unlockRecord()
{
    Impl& m = *impl_;
    // A closed table skips the unlocks but the list is still cleared, so it is empty either way.
    if (!m.closed())
        for (const std::uint32_t recno : m.lockedRecords) m.file().unlockRecord(recno);
    m.lockedRecords.clear();
}

Status Table::zap()
{
    const ActionWaits waits;
    Impl& m = *impl_;
    if (Status s = m.checkChange(); !s) return m.note(s);
    // Emptying is refused on a shared open.
    if (m.options.shared)
        return m.note(Status::error(StatusCode::InUse, m.path, "emptying a table needs an exclusive open"));
    m.dirty = false;  // the pending change goes with the records
    if (Status s = m.unit().zap(); !s) return m.note(s);
    m.standAtEnd();
    // The emptied table stands at its end and at its beginning alike.
    m.bof = true;
    return m.note(Status::ok());
}

Status Table::lockFile(bool wait)
{
    const ActionWaits waits;
    Impl& m = *impl_;
    if (m.closed()) return m.note(m.closedStatus());
    // A second call while the file is locked does nothing.
    if (m.fileLocked) return m.note(Status::ok());
    // A record this instance appended is still locked until it is written.
    if (Status s = m.flush(); !s) return m.note(s);
    // Ours, and the range other xBase programs lock, which holds every
    // record's lock: a user that changes or appends a record waits for it.
    FileAccess& files = m.file().files();
    const LockSpan ours = byteLock(static_cast<std::int64_t>(LockByte::File));
    // Without wait the lock is tried once, with zero patience.
    const std::chrono::milliseconds patience = wait ? kLockPatience : std::chrono::milliseconds(0);
    int err = files.lock(m.fd.get(), m.path, ours, LockMode::Write, patience);
    if (err == 0) {
        err = files.lock(m.fd.get(), m.path, kFileLock, LockMode::Write, patience);
        if (err == 0) {
            m.fileLocked = true;
            return m.note(Status::ok());
        }
        // When the second lock fails the first is let go, so no half lock stays held.
        files.unlock(m.fd.get(), m.path, ours);
    }
    // EAGAIN and EACCES both mean another holder has the lock.
    if (err == EAGAIN || err == EACCES)
        return m.note(Status::error(StatusCode::InUse, m.path, "the file is locked by another user"));
    // A descriptor opened for reading only cannot carry a write lock.
    if (err == EBADF) return m.note(Status::error(StatusCode::ReadOnly, m.path, "opened read-only"));
    return m.note(Status::error(StatusCode::IoError, m.path, "cannot lock the file"));
}

}  // namespace vldx::xbase
