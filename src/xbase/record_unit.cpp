// The record unit's states (docs/record-unit.md tells the rules they keep).
// A state holds between the unit's calls; each call moves between them by a
// plain sequence, and checkState() asserts, in a build with asserts, what
// holds in the state it finds as each call begins and ends.
//
//   CLEAN    Nothing of this process under way: no record held unwritten,
//            none of its appends owes keys. The table's locks this process
//            holds are those of its instances and, for records appended
//            blank to a table without indexes, the record's lock until its
//            first write, as the family's appenders hold it.
//   HOLDING  A sole user's batch: records appended by an exclusive open and
//            held past the count the file holds (SharedFile's held records).
//            Nobody else has the table: no record lock is taken, nothing is
//            owed, and no key points at a held record. writeHeld() brings
//            them to the file: when the batch is full, before a key goes into
//            an index, and at close, by the table's shared state that owns
//            the unit and the file.
//   OWING    A shared user appended a record without keys (state_.record): it is
//            a record, and its keys come at its first write; with
//            Hold::Record its lock is held until then. Should this process
//            die first, the record is one without keys and without a lock,
//            which the next writer that meets it keys.
//
// Within a call, passing states that no caller sees:
//   APPENDING  the family's append lock held, from the look at the size to
//              the count's write: the record after the last whole one, then
//              the count.
//   CHANGING   the record's lock; then each index in the order of order_
//              held, its entries moved and its header marked, one after the
//              other up to the first failure (moveKeys); then, when all
//              moved, the record's write under them all, the commit point;
//              then every index let go, the last held first.
//   UNDOING    after a failure, with no index held, each index's change
//              back (undoMoves); a record whose old bytes could not go back
//              either is named half written (SharedFile's mark) until written
//              whole.
//
// The calls:
//   write      CLEAN, HOLDING or OWING -> CHANGING [-> UNDOING] -> the same;
//              OWING -> CLEAN when the owed record got its keys.
//   append     a sole user's: CLEAN or HOLDING -> HOLDING (with keys and
//              indexes: writeHeld, CHANGING with the record held, -> CLEAN);
//              a shared one's: CLEAN or OWING -> APPENDING -> OWING, and with
//              keys -> CHANGING -> CLEAN.
//   writeHeld  HOLDING -> CLEAN; a failure stays HOLDING.
//   zap        CLEAN or HOLDING -> CLEAN.
//   attach     any -> CHANGING for each index set right (settle) -> the same.
//   detach, replace   any -> the same: what is attached changes, not the state.

#include "xbase/record_unit.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <iterator>

#include "xbase/shared_file.h"

namespace vldx::xbase {

namespace {
Status changedSince(const SharedFile& table, std::uint32_t recno)
{
    return Status::error(StatusCode::Changed, table.path(),
                         "record " + std::to_string(recno) + " was changed by another user since it was read");
}
}  // namespace

#ifndef NDEBUG
void RecordUnit::checkState(bool between) const
{
    // The rules cited are docs/record-unit.md's.
    switch (state_.phase) {
    case Phase::Clean:
        assert(!table_.holdsRecords() && state_.record == 0 && !state_.locked && !state_.keyless);
        break;
    case Phase::Holding:
        // An exclusive open's batch past the count the file holds (rule 7):
        // nobody else has the table, so no record's lock is taken.
        assert(table_.writable() && table_.holdsRecords() && !table_.locksRecords() && !state_.locked &&
               !state_.keyless);
        assert(state_.record == table_.firstHeld() && state_.record <= table_.recordCount());
        break;
    case Phase::Owing:
        // A shared user's record, counted before its keys (rules 2, 7): never
        // held past the count, and its lock held until its first write, as
        // the family's appenders hold theirs, unless the append went under
        // the file lock (rule 7) or that write failed, which leaves it to the
        // next writer that meets it (rule 11).
        assert(table_.writable() && !table_.holdsRecords() && state_.record != 0);
        assert(!state_.locked || table_.locksRecord(state_.record));
        break;
    }
    // Only an index of a table that can be written is set right or changed
    // (rules 10, 11, 14); between calls no index is locked, so that no other
    // process waits for this one (rules 1, 7).
    for (const IndexSlot& slot : indexes_) {
        assert(table_.writable() || !slot.writable);
        assert(!between || !slot.index->locked());
    }
    // Every change locks every attached index, in one order (rule 7).
    assert(order_.size() == indexes_.size());
    for (const auto& [path, use] : paths_) {
        assert(use.users >= 0);
        assert(std::find(order_.begin(), order_.end(), use.slot) != order_.end());
    }
}
#endif

std::uint32_t RecordUnit::unwritten(Instance by) const
{
    const auto owed = owed_.find(by);
    return owed != owed_.end() && owed->second.unwritten ? owed->second.record : 0;
}

Status RecordUnit::write(std::uint32_t recno, const std::string& after, const std::string& before, Instance by,
                         Hold hold, Onto* onto)
{
    const auto owed = owed_.find(by);
    const bool newKeys = owed != owed_.end() && owed->second.record == recno;
    const Status s = writeChange(recno, after, before, newKeys, hold, onto);
    // A first write that failed, and with it perhaps the blank keys, leaves
    // the record's first keys to the instance's next write.
    if (newKeys && s) owed_.erase(owed);
    if (newKeys && !s) owed->second.unwritten = false;
    return s;
}

Status RecordUnit::refuseFirstWrite(Instance by, const std::string& blank, Hold hold, const Status& why)
{
    const auto owed = owed_.find(by);
    if (owed == owed_.end() || !owed->second.unwritten) return why;
    owed->second.unwritten = false;
    if (!table_.writable()) return why;
    const Transition transition(*this);
    const std::uint32_t recno = owed->second.record;
    RecordLock locked(*this, recno, recno == owedRecord());
    if (hold == Hold::Record)
        if (Status s = locked.take(); !s) return why;
    return table_.leaveDeleted(recno, blank, why);
}

Status RecordUnit::writeChange(std::uint32_t recno, const std::string& after, const std::string& before, bool newKeys,
                               Hold hold, Onto* onto)
{
    if (!table_.writable()) return Status::error(StatusCode::ReadOnly, table_.path(), "the file cannot be written");
    const Transition transition(*this);
    // In shared use the record is held while it changes, with the lock other
    // xBase programs take for it, and a copy that no longer is what the file
    // holds would undo another user's change and move keys the record no
    // longer has. The look comes under the lock, which makes a share's cache
    // of the file fresh. Held records are a sole user's alone (HOLDING).
    const bool shared = hold != Hold::Sole;
    assert(!shared || !table_.holdsRecords());
    const bool owing = recno == owedRecord();
    RecordLock locked(*this, recno, owing);
    if (hold == Hold::Record)
        if (Status s = locked.take(); !s) return s;
    // What the change moves from and to: the copy as it was read and as it
    // is now, or onto the file's record, the file's record and the merge.
    const std::string* from = &before;
    const std::string* to = &after;
    std::string now;
    if (onto && shared) {
        if (Status s = mergeOnto(recno, after, before, *onto, now); !s) return s;
        from = &now;
        to = &onto->written;
    } else if (shared && !(newKeys && owing && state_.locked && state_.keyless)) {
        // A record appended here, under its lock since and not written by any
        // instance, holds what its append wrote: the look is skipped, and with
        // it the first touch of a new page of the table's mapping.
        if (Status s = table_.checkUnchanged(recno, before); !s) return s;
    } else if (onto) {
        onto->written = after;
    }
    // A record an instance of this process appended without keys may still
    // have none when another instance changes it before its appender's first write.
    const Status s = changeRecord(recno, *to, *from, movesOf(*from, *to, newKeys || owing));
    // An appended record whose blank keys could not go back in either gets
    // its keys at its next change (its instance owes them, owed_) or from the next append.
    if (s && owing) state_ = {};
    if (owing) state_.keyless = false;  // a failed write may have left its blank keys
    // The record appended blank for this write is given up with it, still under its lock.
    return s || !newKeys ? s : table_.leaveDeleted(recno, *from, s);
}

RecordUnit::RecordLock::~RecordLock()
{
    if (!taken_) return;
    unit_.table_.unlockRecord(recno_);
    if (owing_) unit_.state_.locked = false;
}

Status RecordUnit::RecordLock::take()
{
    // A record owed its keys since its append keeps its lock until this
    // write, which takes it as its own and lets it go however it ends.
    if (Status s = unit_.table_.lockRecord(recno_); !s) return s;
    taken_ = true;
    return Status::ok();
}

Status RecordUnit::mergeOnto(std::uint32_t recno, const std::string& after, const std::string& before, Onto& onto,
                             std::string& now)
{
    now.assign(before.size(), ' ');
    if (Status s = table_.read(recno, now.data()); !s) return s;
    onto.written = now;
    for (const auto& [offset, length] : onto.own) {
        if (now.compare(offset, length, before, offset, length) != 0) return changedSince(table_, recno);
        onto.written.replace(offset, length, after, offset, length);
    }
    if (now[0] != before[0]) return changedSince(table_, recno);
    return Status::ok();
}

std::vector<RecordUnit::KeyMove> RecordUnit::movesOf(const std::string& from, const std::string& to,
                                                     bool firstKeys) const
{
    std::vector<KeyMove> moves;
    for (const IndexSlot* slot : order_) {
        const KeyExpression& expr = slot->index->expression();
        std::string oldKey = expr.evaluate(from);
        std::string newKey = expr.evaluate(to);
        if (oldKey != newKey || firstKeys)
            moves.push_back(
                {slot->index.get(), std::move(oldKey), std::move(newKey), firstKeys ? Part::FirstKeys : Part::Change});
    }
    return moves;
}

Status RecordUnit::changeRecord(std::uint32_t recno, const std::string& bytes, const std::string& before,
                                const std::vector<KeyMove>& moves)
{
    if (moves.empty()) return writeRecord(recno, bytes, before);
    // Keys first, record last, every index held until the record is written:
    // a process that dies before leaves marks that make the indexes agree
    // with the old record again.
    HeldIndexes indexes;
    Status s = moveKeys(recno, moves, indexes);
    const std::size_t moved = indexes.size();
    if (s) s = writeRecord(recno, bytes, before);  // the commit point
    if (s) indexes.finished();
    indexes.release();
    if (!s) {
        // A record left half written keeps the keys of what the file holds,
        // so that the indexes agree with it and it can be entered again.
        std::optional<std::string> onDisk;
        if (moved == moves.size() && table_.marksTorn(recno))
            if (auto inFile = table_.recordOnDisk(recno)) onDisk = std::move(*inFile);
        undoMoves(recno, moves, moved, s, onDisk ? &*onDisk : nullptr);
    }
    return s;
}

Status RecordUnit::writeRecord(std::uint32_t recno, const std::string& bytes, const std::string& before)
{
    const bool held = table_.isPending(recno);
    const Status s = table_.writeRecord(recno, bytes, before);
    // Keys never point at a record that the file does not hold yet.
    if (!s || !held || indexes_.empty()) return s;
    const Status written = writeHeld();
    if (!written) table_.restoreHeld(recno, before);
    return written;
}

Result<std::optional<std::string>> RecordUnit::keyInFile(const KeyExpression& expression, std::uint32_t recno)
{
    // Read under an index's lock, after the record's writer let go of it: a
    // share's cache of the table is made fresh for it.
    if (Status s = table_.freshen(); !s) return s;
    auto record = table_.recordOnDisk(recno);
    if (!record) return record.status();
    if (!*record) return std::optional<std::string>();
    return std::optional<std::string>(expression.evaluate(**record));
}

Status RecordUnit::change(NtxIndex& index, std::uint32_t recno, const std::optional<std::string>& from,
                          const std::optional<std::string>& to, Part part)
{
    // A change about no record only sets the mark right.
    NtxIndex::Held held = index.beginEdit(recno != 0);
    return change(held, recno, from, to, part);
}

Status RecordUnit::change(NtxIndex::Held& held, std::uint32_t recno, const std::optional<std::string>& from,
                          const std::optional<std::string>& to, Part part)
{
    const KeyExpression& expression = held.index().expression();
    // A repair's or a first key's entry may be absent; a record's key being
    // changed is there, unless the record has no keys at all (rule 11).
    auto takeOut = [&](NtxIndex::Edit& edit, const std::string& key, std::uint32_t r, bool mustBeThere) {
        Status s = edit.remove({key, r});
        if (s || s.code() != StatusCode::NotFound) return s;
        return mustBeThere ? withoutKeys(edit, r) : Status::ok();
    };
    return held.commit([&](NtxIndex::Edit& edit) -> Status {
        const std::optional<std::string>& target = to;
        // Read before mark() changes them.
        const std::uint32_t marked = edit.markedRecord();
        const std::string* left = edit.markedKey();
        const bool unchangedSince = marked != 0 && edit.markFinishedHere();
        const bool countedLast = countedWith_ == &held.index();
        countedWith_ = nullptr;
        if (unchangedSince) {
            // This process's own change, finished: the record holds the marked key.
        } else if (marked != 0 && (marked != recno || edit.changedElsewhere())) {
            if (Status s = agreeWithTable(edit, expression, marked, left); !s) return s;
        } else if (marked != 0 && marked == recno && left && from != *left && target != *left) {
            // This record's own change left half done: its key goes with the one being replaced.
            if (Status s = takeOut(edit, *left, marked, false); !s) return s;
        }
        if (recno == 0) return Status::ok();
        // A record appended here that no key has reached since, its lock held
        // all along so that no other writer keyed it, has none to take out,
        // unless the mark just set right gave it one.
        const bool keyless =
            part == Part::FirstKeys && recno == owedRecord() && state_.keyless && state_.locked && marked != recno;
        // Only an entry just moved is sure not to be in the index already.
        bool moved = false;
        if (from && from != target && !keyless) {
            const bool first = !edit.changesPages();
            if (Status s = takeOut(edit, *from, recno, part == Part::Change); !s) return s;
            moved = part != Part::Undo;
            if (first && target) edit.tookOut(recno);
        }
        if (target)
            if (Status s = edit.insert({*target, recno}, moved); !s) return s;
        edit.mark(recno, target);
        // An append's first keys meet the records appended before it that have none.
        if (part != Part::FirstKeys) return Status::ok();
        return keyOthers(edit, held.index(), expression, recno, unchangedSince && countedLast);
    });
}

Status RecordUnit::withoutKeys(NtxIndex::Edit& edit, std::uint32_t recno)
{
    // Not under the key the record holds: either under none (its appender
    // died before its keys, or a program without the index added it), and
    // its keys come with this change, or under another, which no rebuild
    // would give it.
    auto keys = edit.keysOf(recno);
    if (!keys) return keys.status();
    if (keys->empty()) return Status::ok();
    return edit.corrupt(keyNotHeld(recno));
}

Status RecordUnit::keyOthers(NtxIndex::Edit& edit, const NtxIndex& index, const KeyExpression& expression,
                             std::uint32_t recno, bool unchangedSince)
{
    // The count the header keeps tells, at no cost, that every record has its
    // entry; where it does not, the records this process owes keys and those
    // whose locks other writers hold may explain it (a look per lock), and
    // only what they leave unexplained costs a walk.
    auto entries = edit.entries();
    if (!entries) return entries.status();
    const std::uint32_t count = table_.recordCount();
    if (*entries >= count) return Status::ok();
    const std::uint32_t lacking = count - *entries;
    std::uint32_t owed = table_.recordsLockedHere(count) - (table_.locksRecord(recno) ? 1 : 0);
    const std::uint32_t unkeyed = owedRecord();
    if (unkeyed != 0 && unkeyed != recno && unkeyed <= count && !table_.locksRecord(unkeyed)) ++owed;
    if (owed >= lacking) return Status::ok();
    // While no other writer changed the index since this process's last
    // count, the records found held then got no keys meanwhile: their
    // appenders wait for the index. They count as held without a look again,
    // for kTrustedCounts counts in a row at most, so that the record of one
    // that died meanwhile gets its keys at the next count at the latest. A
    // look costs a call per record: among eight appenders, a look at every
    // eighth count made 0.8 lock calls per append.
    const bool trusted = unchangedSince && countsTrusted_ < kTrustedCounts;
    countsTrusted_ = trusted ? countsTrusted_ + 1 : 0;
    countedWith_ = &index;
    if (owed + table_.recordsLockedElsewhere(count, lacking - owed, trusted) >= lacking) return Status::ok();
    std::vector<bool> named(std::size_t{count} + 1, false);
    if (Status s = edit.visitRecords([&](std::uint32_t r) {
            if (r <= count) named[r] = true;
        });
        !s)
        return s;
    for (std::uint32_t r = 1; r <= count; ++r) {
        if (named[r] || r == unkeyed || table_.locksRecord(r) || table_.heldElsewhere(r)) continue;
        auto key = keyInFile(expression, r);
        if (!key) return key.status();
        if (*key)
            if (Status s = edit.insert({**key, r}, true); !s) return s;
    }
    return Status::ok();
}

Status RecordUnit::agreeWithTable(NtxIndex::Edit& edit, const KeyExpression& expression, std::uint32_t marked,
                                  const std::string* left)
{
    // A writer that died between this index and the table left the record
    // apart from the table's key, whether or not another program changed the
    // index since: a change of one page, or of the header alone, leaves the
    // tree whole before or after it, and another program's change of that
    // record moves it to the key the table now holds. A mark of a change
    // finished or undone agrees, and nothing is written.
    // A writer that holds the record now moves its keys itself, from the key
    // it read (another program writes the record before its keys): moving
    // them here as well would give the record its new key twice.
    if (table_.recordLockedElsewhere(marked)) return Status::ok();
    auto now = keyInFile(expression, marked);
    if (!now) return now.status();
    if (left ? *now == *left : !now->has_value()) return Status::ok();
    if (left) {
        const Status s = edit.remove({*left, marked});
        if (!s && s.code() != StatusCode::NotFound) return s;
    }
    if (*now)
        if (Status s = edit.insert({**now, marked}, false); !s) return s;
    edit.mark(marked, *now);
    return Status::ok();
}

Status RecordUnit::moveKeys(std::uint32_t recno, const std::vector<KeyMove>& moves, HeldIndexes& held)
{
    for (const KeyMove& move : moves) {
        NtxIndex::Held index = move.index->beginEdit();
        // A failed move lets its own index go first, then the caller the others.
        if (Status s = change(index, recno, move.from, move.to, move.part); !s) return s;
        held.add(std::move(index));
    }
    return Status::ok();
}

void RecordUnit::reorder()
{
    order_.clear();
    for (IndexSlot& slot : indexes_) order_.push_back(&slot);
    std::stable_sort(order_.begin(), order_.end(), [](const IndexSlot* a, const IndexSlot* b) {
        return a->index->identity() < b->index->identity();
    });
}

void RecordUnit::undoMoves(std::uint32_t recno, const std::vector<KeyMove>& moves, std::size_t moved,
                           const Status& failure, const std::string* record)
{
    std::vector<KeyMove> back;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        // A refusal (Corrupt) wrote nothing; a failed write put its part back or left it to the journal.
        const bool refusedHere = i == moved && failure.code() == StatusCode::Corrupt;
        if (i < moved || (moves[i].part == Part::FirstKeys && !refusedHere)) back.push_back(moves[i]);
    }
    undoKeys(recno, back, record);
}

void RecordUnit::undoKeys(std::uint32_t recno, const std::vector<KeyMove>& moves, const std::string* record)
{
    const Transition transition(*this);
    // A failure here leaves the marks of the change in the headers, which the
    // next change or open plays as after a killed process.
    for (const KeyMove& move : moves) {
        std::optional<std::string> to = move.from;
        if (record && to) {
            to = move.index->expression().evaluate(*record);
            if (to == move.to) continue;  // the key's bytes all came
        }
        (void)change(*move.index, recno, move.to, to, Part::Undo);
    }
}

Status RecordUnit::settle(NtxIndex& index, std::uint32_t owed, bool keep)
{
    if (Status s = change(index, 0, std::nullopt, std::nullopt, Part::Change); !s) return s;
    return checkEntries(index, owed, true, keep);
}

std::vector<RecordUnit::KeyMove> RecordUnit::keysOf(const std::string& bytes) const
{
    std::vector<KeyMove> moves;
    for (const IndexSlot* slot : order_)
        moves.push_back({slot->index.get(), std::nullopt, slot->index->expression().evaluate(bytes)});
    return moves;
}

Status RecordUnit::writeHeld()
{
    const Transition transition(*this);
    const Status s = table_.writePending();
    heldOrClean();
    return s;
}

void RecordUnit::heldOrClean()
{
    if (state_.phase == Phase::Owing) return;
    state_ = table_.holdsRecords() ? State{Phase::Holding, table_.firstHeld(), false} : State{};
}

Result<std::uint32_t> RecordUnit::append(const std::string& bytes, Hold hold, bool withKeys, Instance by)
{
    if (!table_.writable()) return Status::error(StatusCode::ReadOnly, table_.path(), "the file cannot be written");
    const Transition transition(*this);
    // The one place that picks the protocol: an exclusive open's appends are
    // held and written in batches, every other one goes by the shared locks.
    assert(hold == Hold::Sole || !table_.holdsRecords());
    auto recno = hold == Hold::Sole ? appendHeld(bytes, withKeys) : appendShared(bytes, hold, withKeys);
    // Its keys come with its appender's first write, an unchanged one included.
    if (recno && !withKeys && by) owed_[by] = {*recno, true};
    return recno;
}

Result<std::uint32_t> RecordUnit::appendShared(const std::string& bytes, Hold hold, bool withKeys)
{
    auto recno = table_.appendShared(bytes, hold == Hold::Record);
    if (!recno) return recno.status();
    if (indexes_.empty()) {
        // A record appended blank stays locked until its first write, as one
        // of the family's appenders holds it; that write then takes no lock of its own.
        if (withKeys) table_.unlockRecord(*recno);
        return recno;
    }
    state_ = {Phase::Owing, *recno, hold == Hold::Record, !withKeys};
    if (!withKeys) return recno;
    // The record is a record: should its keys fail, it is one without keys,
    // which the next writer that meets it keys (rule 11); they are not taken
    // out again, since another writer may have given them meanwhile.
    HeldIndexes indexes;
    Status s = moveKeys(*recno, keysOf(bytes), indexes);
    indexes.release();
    // Refused, the record is given up under its lock: the deletion flag moves no key.
    if (!s) s = table_.leaveDeleted(*recno, bytes, s);
    table_.unlockRecord(*recno);
    state_.locked = false;
    if (!s) return s;
    state_ = {};
    return recno;
}

Result<std::uint32_t> RecordUnit::appendHeld(const std::string& bytes, bool withKeys)
{
    if (table_.holdIsFull(bytes.size())) {
        if (Status s = writeHeld(); !s) return s;
    }
    if (table_.recordCount() == UINT32_MAX)
        return Status::error(StatusCode::InvalidArgument, table_.path(), "the table is full");
    const bool keyed = withKeys && !indexes_.empty();
    if (keyed) {
        if (Status s = writeHeld(); !s) return s;
    }
    const std::uint32_t recno = table_.hold(bytes);
    heldOrClean();
    if (keyed) {
        const std::vector<KeyMove> moves = keysOf(bytes);
        HeldIndexes indexes;
        Status s = moveKeys(recno, moves, indexes);
        const std::size_t moved = indexes.size();
        if (s) s = writeHeld();  // the commit point: the record, then the count
        indexes.release();
        if (!s) {
            undoMoves(recno, moves, moved, s);
            table_.dropLastHeld();
            heldOrClean();
            // A failed count leaves the record in the file past it, where the
            // next append or open counts it: it goes there marked deleted.
            return table_.leaveDeleted(recno, bytes, s);
        }
    }
    return recno;
}

Status RecordUnit::zap()
{
    const Transition transition(*this);
    // The table's open is exclusive; another program may have an index open
    // all the same. Shared again however the emptying ends: an index that a
    // failure leaves attached as it was is to be opened by them as before.
    // Each slot's index as it is then: an emptied index is a new one.
    struct SlotsShared {
        std::list<IndexSlot>& slots;
        ~SlotsShared()
        {
            for (IndexSlot& slot : slots) slot.index->marks().makeShared();
        }
    } slotsShared{indexes_};
    for (IndexSlot& slot : indexes_)
        if (Status s = slot.index->marks().makeExclusive(); !s) return s;
    owed_.clear();  // the records go
    const Status zapped = table_.zap();
    heldOrClean();
    if (!zapped) return zapped;
    const std::vector<FieldInfo>& fields = table_.header().fields;
    for (IndexSlot& slot : indexes_) {
        const std::string path = slot.index->path();
        const std::string expr = slot.index->expression().text();
        if (Status s = NtxIndex::build(path, expr, fields, {}, table_.files()); !s) return s;
        auto rebuilt = NtxIndex::open(path, fields, false, table_.files());
        if (!rebuilt) return rebuilt.status();
        slot.index = *rebuilt;
        ++attachments_;
    }
    reorder();  // a file built anew is another file
    return Status::ok();
}

NtxIndex* RecordUnit::index(const std::string& path) const
{
    auto it = paths_.find(path);
    return it == paths_.end() ? nullptr : it->second.slot->index.get();
}

Status RecordUnit::attachIndex(const std::string& path, bool readOnly, Instance by)
{
    const Transition transition(*this);
    const auto owing = owed_.find(by);
    const std::uint32_t owed = owing == owed_.end() ? 0 : owing->second.record;
    ++attachments_;
    state_.keyless = false;  // an index set right may key the record
    auto it = paths_.find(path);
    if (it == paths_.end()) {
        // Opened for writing whenever the table can be written, since the slot
        // serves every instance, also ones that open later for writing.
        const bool writable = table_.writable();
        const std::vector<FieldInfo>& fields = table_.header().fields;
        auto opened = NtxIndex::open(path, fields, !writable, table_.files());
        const bool canWrite = opened && writable;
        if (!opened && writable && readOnly) opened = NtxIndex::open(path, fields, true, table_.files());
        if (!opened) return opened.status();
        // A file attached by another path keeps its slot and this open closes
        // again: index locks belong to their own open, so none of ours goes.
        auto same = std::find_if(indexes_.begin(), indexes_.end(), [&](const IndexSlot& slot) {
            return slot.index->identity() == (*opened)->identity();
        });
        if (same == indexes_.end()) {
            indexes_.push_back(IndexSlot{*opened, canWrite});
            same = std::prev(indexes_.end());
            reorder();
        }
        it = paths_.emplace(path, PathUse{&*same}).first;
    }
    // A process that died within a record change may have left this index
    // apart from the table, also since this process attached it: every open
    // looks, not only the first.
    IndexSlot& slot = *it->second.slot;
    // Nothing is set right in an index open for reading, but one that names
    // records the table does not hold is told all the same.
    const Status settled =
        slot.writable ? settle(*slot.index, owed, !readOnly) : checkEntries(*slot.index, owed, false, !readOnly);
    if (!settled) {
        if (it->second.users == 0) forget(it);
        return settled;
    }
    ++it->second.users;
    return Status::ok();
}

void RecordUnit::detachIndex(const std::string& path)
{
    const Transition transition(*this);
    auto it = paths_.find(path);
    if (it != paths_.end() && --it->second.users <= 0) forget(it);
}

void RecordUnit::forget(std::map<std::string, PathUse>::iterator path)
{
    IndexSlot* slot = path->second.slot;
    ++attachments_;
    paths_.erase(path);
    for (const auto& [other, use] : paths_)
        if (use.slot == slot) return;
    indexes_.remove_if([slot](const IndexSlot& s) { return &s == slot; });
    reorder();
}

void RecordUnit::replaceIndex(const std::string& path, std::shared_ptr<NtxIndex> index)
{
    const Transition transition(*this);
    // Built here, so opened for writing: a slot made now is set right at each
    // attach, and taken in a change in the order every other process takes it.
    ++attachments_;
    state_.keyless = false;  // a build keys every record
    auto it = paths_.find(path);
    if (it == paths_.end()) {
        indexes_.push_back(IndexSlot{});
        it = paths_.emplace(path, PathUse{&indexes_.back()}).first;
    }
    it->second.slot->index = std::move(index);
    it->second.slot->writable = true;
    reorder();
}

}  // namespace vldx::xbase
