/*
 * Table is what a program uses to read and change one table. open() finds the file, takes its
 * open-mode lock and joins the process's SharedTable for it, then stands on the top record. The
 * field getters and setters work only on the record buffer in Impl; flush() carries a changed or
 * appended record through the shared RecordUnit to the file and its indexes. Every change first
 * checks that the instance is writable and that no index of the table has been refused. close()
 * writes what is held, lets go of locks and indexes and drops the shared state; the destructor
 * calls it.
 */
#include "xbase/table.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/files.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/replacement.h"
#include "platform/runtime/search_path.h"
#include "xbase/field_value.h"
#include "xbase/file_locks.h"
#include "xbase/share_marks.h"
#include "xbase/table_impl.h"

namespace vldx::xbase {
namespace {

// ASCII letters only; every other byte is left as it is.
std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Gives field() a reference to return for a bad position once assertions are compiled out.
const FieldInfo& noField()
{
    static const FieldInfo none{};
    return none;
}

}  // namespace

// The back pointer lets visible() hand the Table itself to a filter.
Table::Table(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) { impl_->self = this; }

// Nothing is left to tell of a failed write here; callers that care close() first.
Table::~Table()
{
    const ActionWaits waits;
    (void)close();
}

Result<std::unique_ptr<Table>> Table::open(const std::string& path, OpenOptions options)
{
    const ActionWaits waits;
    const auto found = files::find(path);
    if (!found) return Status::error(StatusCode::NotFound, path, "no such table file");

    // An exclusive lock needs a descriptor open for writing, even for reading
    // only: where the file cannot be written, that is what is told.
    const bool writeDescriptor = !options.readOnly || !options.shared;
    auto fd = openFile(*found, writeDescriptor);
    if (!fd) return fd.status();

    int err = 0;
    // A shared open takes a read lock on the open-mode byte and an exclusive one a write lock, so
    // any exclusive holder excludes everyone else. EAGAIN or EACCES means another holder and
    // becomes InUse; any other error becomes IoError.
    if (!tryLock(fd->get(), LockByte::OpenMode, options.shared ? LockMode::Read : LockMode::Write, &err)) {
        if (err == EAGAIN || err == EACCES)
            return Status::error(StatusCode::InUse, *found,
                                 options.shared ? "opened exclusively by another user" : "in use by another user");
        return osError(StatusCode::IoError, *found, "cannot lock for use", err);
    }
    auto shared =
        SharedTable::acquire(*found, fd->get(), options.files ? *options.files : systemFiles(), !options.shared);
    if (!shared) return shared.status();
    // Checked after acquire, since writability is that of the process's shared descriptor, which a
    // first open decided.
    if (!options.readOnly && !(*shared)->file().writable())
        return Status::error(StatusCode::ReadOnly, *found, "the file cannot be written; open it read-only");

    auto impl = std::make_unique<Impl>();
    impl->path = *found;
    impl->options = options;
    impl->fd = std::move(*fd);
    impl->shared = std::move(*shared);
    // The buffer starts as blanks of the record length.
    impl->record.assign(impl->header().recordLength, ' ');
    std::unique_ptr<Table> table(new Table(std::move(impl)));
    // On failure the table is destroyed here, and its destructor closes it.
    if (Status s = table->goTop(); !s) return s;
    return table;
}

Result<std::unique_ptr<Table>> Table::openOnSearchPath(const std::string& name, OpenOptions options)
{
    const auto located = searchpath::locate(name);
    if (!located) return Status::error(StatusCode::NotFound, name, "not found on the table search path");
    return open(*located, options);
}

Status Table::create(const std::string& path, const std::vector<FieldInfo>& fields)
{
    if (Status s = DbfHeader::checkLayout(fields, path); !s) return s;
    const std::string dir = files::directoryOf(path);
    const std::string target = files::pathForCreate(dir, files::fileNameOf(path));

    // Replacing a table that an instance holds would pull it from under that instance.
    UniqueFd guard;
    // An existing file is locked for writing and marked for exclusive use; either fails while
    // another user holds it, and guard keeps both until the new file is committed.
    if (files::exists(target)) {
        auto held = openFile(target, true);
        if (!held) return held.status();
        int err = 0;
        if (!tryLock(held->get(), LockByte::OpenMode, LockMode::Write, &err))
            return Status::error(StatusCode::InUse, target, "cannot replace a table that is in use");
        ShareMarks marks;
        if (Status s = marks.take(systemFiles(), held->get(), target, target, true); !s) return s;
        guard = std::move(*held);
    }

    // A header counting 0 records, then the end mark.
    std::string bytes = DbfHeader::serialize(fields, 0);
    bytes.push_back(kEndMark);
    files::Replacement out(target);
    if (!out.write(bytes) || !out.commit()) return osError(StatusCode::IoError, target, "cannot write", out.error());
    return Status::ok();
}

const std::string& Table::path() const { return impl_->path; }
bool Table::isShared() const { return impl_->options.shared; }
bool Table::isReadOnly() const { return impl_->options.readOnly; }
const Status& Table::status() const { return impl_->status; }

const Status& Table::indexRefusal() const
{
    static const Status none;
    // After close the shared state is gone, so a static ok status stands in for it.
    return impl_->closed() ? none : impl_->shared->indexRefusal();
}

void Table::refuseIndex(const Status& why)
{
    // Only failures are passed on; the shared state keeps the first of them.
    if (!impl_->closed() && why.failed()) impl_->shared->refuseIndex(why);
}

Status Table::recordDamage() const
{
    const Impl& m = *impl_;
    if (m.closed()) return Status::ok();
    const auto [recno, renumbered] = m.file().tornRecord();
    if (recno == 0) return Status::ok();
    if (renumbered)
        return Status::error(StatusCode::Corrupt, m.path,
                             "a change of record " + std::to_string(recno) +
                                 " failed and its old contents could not be written back, and another program has "
                                 "added or removed records since, so that the record may now have another number. "
                                 "Check the table's records, or restore the table from a backup; writing record " +
                                 std::to_string(recno) + " again ends this warning");
    return Status::error(StatusCode::Corrupt, m.path,
                         "record " + std::to_string(recno) +
                             " may be half old, half new: a change of it failed and its old contents could not be "
                             "written back. Check the record and enter it again, or restore the table from a backup");
}

int Table::fieldCount() const { return impl_->closed() ? 0 : static_cast<int>(impl_->header().fields.size()); }

const FieldInfo& Table::field(int pos) const
{
    // A debug build stops here; otherwise a bad position gets the blank FieldInfo.
    assert(pos >= 1 && pos <= fieldCount());
    if (pos < 1 || pos > fieldCount()) return noField();
    return impl_->header().fields[static_cast<std::size_t>(pos) - 1];
}

int Table::fieldPos(std::string_view name) const
{
    if (impl_->closed()) return 0;
    const std::string wanted = upper(name);
    const auto& fields = impl_->header().fields;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == wanted) return static_cast<int>(i) + 1;
    // Aliases are searched after the real names, so a field's own name wins over an alias spelled
    // the same.
    for (const auto& [alias, pos] : impl_->aliases)
        if (alias == wanted) return pos;
    return 0;
}

void Table::setAlias(std::string_view alias, int pos)
{
    // A position out of range is ignored; an alias already known is pointed at the new position,
    // not added twice.
    if (pos < 1 || pos > fieldCount()) return;
    const std::string name = upper(alias);
    for (auto& entry : impl_->aliases) {
        if (entry.first == name) {
            entry.second = pos;
            return;
        }
    }
    impl_->aliases.emplace_back(name, pos);
}

std::uint16_t Table::recordLength() const { return impl_->closed() ? 0 : impl_->header().recordLength; }

std::string Table::getString(int pos) const
{
    // Also empty when closed, since fieldCount() is then 0.
    if (pos < 1 || pos > fieldCount()) return {};
    const std::size_t i = static_cast<std::size_t>(pos) - 1;
    return impl_->record.substr(impl_->header().offsets[i], static_cast<std::size_t>(impl_->header().fields[i].length));
}

double Table::getNumber(int pos) const { return parseNumber(getString(pos)); }

bool Table::getLogical(int pos) const
{
    const std::string text = getString(pos);
    // Only the first byte is read; an empty field reads false.
    return !text.empty() && parseLogical(text.front());
}

Status Table::putString(int pos, std::string_view value)
{
    // Each return passes through note(), so status() tells the outcome of the last call.
    if (Status s = impl_->checkChange(); !s) return impl_->note(s);
    if (pos < 1 || pos > fieldCount())
        return impl_->note(
            Status::error(StatusCode::InvalidArgument, path(), "no field at position " + std::to_string(pos)));
    if (impl_->eof)
        return impl_->note(Status::error(StatusCode::InvalidArgument, path(), "no current record (end of file)"));
    const std::size_t i = static_cast<std::size_t>(pos) - 1;
    const FieldInfo& f = impl_->header().fields[i];
    const auto width = static_cast<std::size_t>(f.length);
    std::size_t pad = 0;  // blanks before the value
    // Numbers are trimmed and right-aligned; e.g. width 6 and " 42 " give pad 4 and "    42".
    // Other types go left-aligned, cut to the width and blank-filled, e.g. width 3 and "ABCDE"
    // give "ABC".
    if (f.type == FieldType::Numeric) {
        // Numbers are stored right-aligned; one that does not fit is refused, not cut.
        const auto first = value.find_first_not_of(' ');
        // An all-blank value becomes empty, so pad equals the width and the field is left all
        // blanks.
        value = first == std::string_view::npos ? std::string_view()
                                                : value.substr(first, value.find_last_not_of(' ') - first + 1);
        if (value.size() > width)
            return impl_->note(Status::error(StatusCode::InvalidArgument, path(),
                                             "'" + std::string(value) + "' does not fit field " + f.name));
        pad = width - value.size();
    }
    value = value.substr(0, width);
    impl_->touch();
    char* at = impl_->record.data() + impl_->header().offsets[i];
    // Skipped for an empty value, whose data pointer may be null.
    if (!value.empty()) std::memmove(at + pad, value.data(), value.size());
    std::fill_n(at, pad, ' ');
    std::fill_n(at + pad + value.size(), width - pad - value.size(), ' ');
    return impl_->note(Status::ok());
}

Status Table::putNumber(int pos, double value)
{
    const FieldInfo& f = field(pos);
    // The type is checked only when the position is valid; other bad positions and a closed table
    // fall to putString, which reports them.
    if (!impl_->closed() && pos >= 1 && pos <= fieldCount() && f.type != FieldType::Numeric)
        return impl_->note(Status::error(StatusCode::InvalidArgument, path(), "field " + f.name + " is not numeric"));
    const auto text = formatNumber(value, f.length, f.decimals);
    // The value is shown by numbers::str with its leading blanks cut; e.g. 123456 for N 4.0
    // reports "123456 does not fit field ... (N 4.0)".
    if (!text && pos >= 1 && pos <= fieldCount()) {
        std::string shown = numbers::str(value, 60, f.decimals);
        shown.erase(0, shown.find_first_not_of(' '));
        return impl_->note(Status::error(StatusCode::InvalidArgument, path(),
                                         shown + " does not fit field " + f.name + " (N " + std::to_string(f.length) +
                                             "." + std::to_string(f.decimals) + ")"));
    }
    // With a bad position, text may be empty, and putString reports the position, not the number.
    return putString(pos, text.value_or(std::string()));
}

Status Table::putLogical(int pos, bool value)
{
    if (!impl_->closed() && pos >= 1 && pos <= fieldCount() && field(pos).type != FieldType::Logical)
        return impl_->note(
            Status::error(StatusCode::InvalidArgument, path(), "field " + field(pos).name + " is not logical"));
    // One byte, "T" or "F", the byte getLogical() reads back.
    return putString(pos, value ? "T" : "F");
}

bool Table::found() const { return impl_->found; }

Status Table::close()
{
    const ActionWaits waits;
    Impl& m = *impl_;
    if (m.closed()) return Status::ok();
    // A sole user's held records reach the file also when the record in the
    // buffer could not: they were appended before it.
    Status s = m.flush();
    const Status held = m.unit().writeHeld();
    if (s) s = held;
    unlockRecord();
    // Indexes are detached and the instance forgotten before shared is reset, since the reset may
    // destroy the unit when this is the last instance.
    for (const std::string& index : m.orders) m.unit().detachIndex(index);
    m.unit().forget(&m);
    m.orders.clear();
    m.order = 0;
    m.shared.reset();
    // Resetting the descriptor releases this instance's locks.
    m.fd.reset();  // lets go of this instance's locks
    m.fileLocked = false;
    m.eof = m.bof = true;
    return m.note(s);
}

Status Table::moveFile(const std::string& newPath)
{
    const ActionWaits waits;
    Impl& m = *impl_;
    if (m.closed()) return m.note(m.closedStatus());
    // Requires an exclusive open and no attached indexes; the buffer is flushed first so its
    // change is in the file before the move.
    if (m.options.shared)
        return m.note(Status::error(StatusCode::InUse, m.path, "moving a table needs an exclusive open"));
    if (!m.orders.empty())
        return m.note(Status::error(StatusCode::InvalidArgument, m.path, "moving a table with indexes attached"));
    if (Status s = m.flush(); !s) return m.note(s);
    if (const int err = files::moveNoReplace(m.path, newPath); err != 0)
        return m.note(osError(StatusCode::IoError, newPath, "cannot move " + m.path + " here", err));
    m.path = newPath;
    // The shared file takes the new path; an exclusive open means no other instance uses it.
    m.file().moved(newPath);
    return m.note(Status::ok());
}

// --- Impl ---------------------------------------------------------------------------

Status Table::Impl::checkWritable() const
{
    if (closed()) return closedStatus();
    if (options.readOnly) return Status::error(StatusCode::ReadOnly, path, "opened read-only");
    return Status::ok();
}

Status Table::Impl::checkChange() const
{
    if (Status s = checkWritable(); !s) return s;
    // A refusal blocks every change, in any order or none.
    return shared->indexRefusal();
}

Status Table::Impl::checkOrder() const
{
    // Reads in natural order (order <= 0) pass despite a refusal; only index order is refused.
    if (order <= 0 || closed()) return Status::ok();
    return shared->indexRefusal();
}

Status Table::Impl::flush(RecordUnit::Onto* onto)
{
    if (closed()) return Status::ok();
    // An appended record gets its index keys when it is first written back
    // (RecordUnit owes them), so that the blank record's keys are never
    // inserted only to be moved.
    const std::uint32_t appended = unit().unwritten(this);
    if (!dirty && appended == 0) return Status::ok();
    // Under a refusal nothing is written: the buffer goes back to before, and an appended record
    // is given up through refuseFirstWrite.
    if (const Status& refused = shared->indexRefusal(); refused.failed()) {
        // Changed before the refusal was met, the record stays as the file
        // holds it; one appended for this write is given up as a failed
        // first write gives it up.
        if (dirty) record = before;
        dirty = false;
        if (appended == 0) return refused;
        const Status given = unit().refuseFirstWrite(this, record, hold(), refused);
        showDeletion();
        return given;
    }
    // An appended record never changed: the blank buffer is its own before.
    if (!dirty) before = record;  // an appended record left blank
    // The write takes the record's lock as its own and lets it go however it ends.
    if (hold() == RecordUnit::Hold::Record) std::erase(lockedRecords, place.recno);
    if (Status s = unit().write(place.recno, record, before, this, hold(), onto); !s) {
        dirty = false;
        // Changed keeps the values; refused makes the next commit report it again until load()
        // clears it.
        if (s.code() == StatusCode::Changed) {
            // Nothing was written; the user's values stay for another try
            // after a re-read, and until then a commit says so again.
            refused = s;
            return s;
        }
        // The change is given up, not left for a later write: the file holds
        // the record as before it, an appended one marked deleted where its
        // first write left it so.
        record = before;
        showDeletion();
        return s;
    }
    // With onto, the buffer becomes exactly what was written.
    if (onto) record = std::move(onto->written);
    dirty = false;
    // The key is refreshed so the position in index order follows the new value.
    if (order > 0) place.key = currentKey();
    return Status::ok();
}

void Table::Impl::showDeletion()
{
    // Copies the file's deletion flag into the buffer when every other byte matches, so a record
    // left deleted by a failed first write shows as deleted.
    std::string now(record.size(), ' ');
    // Past the count or unreadable, the buffer stays as it is.
    if (place.recno > file().recordCount() || !file().read(place.recno, now.data())) return;
    if (now.compare(1, std::string::npos, record, 1, std::string::npos) == 0) record[0] = now[0];
}

Status Table::Impl::load(std::uint32_t recno)
{
    // A number outside 1..count gives a blank buffer, the record past the last.
    if (recno < 1 || recno > file().recordCount()) {
        record.assign(header().recordLength, ' ');
    } else if (Status s = file().read(recno, record.data()); !s) {
        return s;
    }
    dirty = false;
    refused = Status::ok();
    return Status::ok();
}

bool Table::Impl::visible() const
{
    // Deleted records are hidden only with hideDeleted; the filter, if any, decides the rest.
    if (record[0] == kDeletedFlag && options.hideDeleted) return false;
    return !filter || filter(*self);
}

void Table::Impl::standAtEnd()
{
    record.assign(header().recordLength, ' ');
    dirty = false;
    refused = Status::ok();
    // Stands past the last record, e.g. 11 in a table of 10, with no key.
    place = Place{file().recordCount() + 1, {}};
    eof = true;
}

Status Table::Impl::failMove(Status why, bool backward)
{
    // bof is set only for a move backward that failed.
    standAtEnd();
    bof = backward;
    found = false;
    return note(std::move(why));
}

void Table::Impl::standOn(Place at)
{
    place = std::move(at);
    eof = false;
    bof = false;
}

std::string Table::Impl::currentKey() const
{
    auto index = currentIndex();
    // Empty when no index is current.
    return index ? index->expression().evaluate(record) : std::string();
}

}  // namespace vldx::xbase
