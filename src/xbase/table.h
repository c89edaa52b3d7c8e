#pragma once
// One open instance of a DBF table: its own position, order and filter over a
// file state shared with every other instance of the same file in this process.
// Field positions are 1-based; 0 means "no such field".

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/progress.h"
#include "platform/runtime/status.h"
#include "xbase/field.h"

namespace vldx::xbase {

class FileAccess;

struct OpenOptions {
    bool shared = true;
    bool readOnly = false;
    // Records marked deleted are skipped by every move, seek and filter while on.
    bool hideDeleted = true;
    // The way to the bytes of the table, its indexes and their journals; none:
    // the operating system's. A test gives one that fails chosen calls. The
    // first open of a file in this process decides for every later one.
    FileAccess* files = nullptr;
};

class Table {
public:
    using Filter = std::function<bool(const Table&)>;

    // `path` is a full path; its last component is matched without regard to case.
    static Result<std::unique_ptr<Table>> open(const std::string& path, OpenOptions options = {});
    // Opens `name` through the table search path (see platform/runtime/search_path.h).
    static Result<std::unique_ptr<Table>> openOnSearchPath(const std::string& name, OpenOptions options = {});
    // Writes a new empty table, replacing an existing file of that name (any case).
    static Status create(const std::string& path, const std::vector<FieldInfo>& fields);

    ~Table();  // closes, writing a pending change
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::string& path() const;  // the file actually opened
    bool isShared() const;
    bool isReadOnly() const;
    // The status of the last failing call on this instance; ok after success.
    const Status& status() const;
    // Why an index of this table is refused, while one is: Corrupt naming the
    // index file, met by any instance of the table in this process at an
    // attach or at a move or seek, or what refuseIndex() was given. Meanwhile
    // every change is refused with it, and so is every read in an index order
    // (setOrder() above 0, and a move, seek or position in one); reads in
    // record order go on. A rebuild of that index by createIndex(), or the
    // close of the table's last instance, ends it.
    const Status& indexRefusal() const;
    // Refuses the table so, with `why`, for a caller that cannot work
    // without an index that failed to attach (another program's kind of
    // index, one that could not be read). Nothing for an ok `why`.
    void refuseIndex(const Status& why);
    // Corrupt, naming the file and the record, while a record is known that a
    // failed change left half old, half new (its old bytes could not be put
    // back either); ok otherwise. The open does not refuse such a table, so
    // that the record can be entered again, which ends this, as does any
    // program's whole write of it.
    Status recordDamage() const;

    // Fields
    int fieldCount() const;
    const FieldInfo& field(int pos) const;      // REQUIRES: 1 <= pos <= fieldCount()
    int fieldPos(std::string_view name) const;  // case-blind, aliases included; 0 when absent
    void setAlias(std::string_view alias, int pos);
    std::uint16_t recordLength() const;

    std::string getString(int pos) const;  // raw Windows-1252 bytes at full field width
    double getNumber(int pos) const;       // blank reads 0
    bool getLogical(int pos) const;
    Status putString(int pos, std::string_view value);  // padded or cut to the field width
    Status putNumber(int pos, double value);            // refused when it does not fit
    Status putLogical(int pos, bool value);

    // Navigation in the selected order (record order with order 0).
    Status goTop();
    Status goBottom();
    Status skip(long count = 1);
    // Stands on exactly that record, hidden or not; out of range is end of file.
    Status goTo(std::uint32_t recno);
    // Where the current record lies in the selected order, from 0 (the first)
    // to 1 (the last), and a move to such a place: for a scroll bar, which
    // must not walk the records. In record order the record number's share of
    // the file; in an index order an estimate from the pages on the way to the
    // key, as if the pages of a level held equally many keys. End of file is 1.
    Result<double> position();
    // Stands on the first visible record at or past `fraction` of the order,
    // or else on the last one before it; at end of file when none is visible.
    Status goToPosition(double fraction);
    std::uint32_t recNo() const;     // recCount() + 1 at end of file
    std::uint32_t recCount() const;  // deleted records included
    bool eof() const;
    bool bof() const;
    bool isDeleted() const;

    // Records
    Status append();        // a blank record, made current
    Status deleteRecord();  // marks the current record
    Status recall();        // takes the mark off the current record
    // Writes a pending change and any records still held. In shared use a
    // change to a record that another instance or process changed since this
    // one read it is refused with Changed, nothing written: the instance keeps
    // the refused values (and commit() refuses again) until the record is read
    // again, as goTo(recNo()) does, which then shows the file's record.
    Status commit();
    // As commit(), but onto the record as the file holds it at the write,
    // under the record's lock: only the fields at positions `fields` are this
    // instance's change, every other field keeps what the file holds, another
    // user's change since this instance read the record included. Refused
    // with Changed, nothing written, only when another user changed one of
    // `fields`, or deleted or recalled the record, since it was read. The
    // instance then holds the record as written.
    Status commitOnto(const std::vector<int>& fields);
    // Takes the current record's lock, the one its write takes, and keeps it
    // until that write or unlockRecord(): a change that begins elsewhere
    // (other tables' rows of the record) may count on the record staying as
    // read meanwhile. Locks taken on several records stay together, so that
    // a change of them all can hold every one before it writes the first. A
    // pending change is written first. Refused with Changed, this record's
    // lock let go, when the file no longer holds the record as this instance
    // read it: another user changed, deleted or recalled it.
    Status lockRecord();
    // Lets go of every lock lockRecord() took that is still held; close() does too.
    void unlockRecord();
    Status close();
    Status zap();  // exclusive opens only
    // The file lock: every record's lock, so that no other user changes or
    // appends a record while it is held; it goes with close(). At once or
    // refused, or with `wait`, waited for as any lock of a user's action.
    Status lockFile(bool wait = false);
    // Renames the file of an exclusive open to `newPath` on the same file
    // system, never over an existing file; the instance keeps the file and
    // its hold on it, so no other program can open it in between. Refused
    // while indexes are attached, since they stay where they are.
    Status moveFile(const std::string& newPath);

    // A predicate over the current record; effective at once: the instance
    // stands on the first record of the order that passes, or at end of file.
    Status setFilter(Filter filter);
    Status clearFilter();

    // Indexes. Orders are numbered 1.. in the order of attachment.
    // A name without a folder is looked for beside the table (".ntx" added when
    // it has no extension); attaching does not select the order.
    Status attachIndex(const std::string& path);
    int orderCount() const;
    // The key expression of an attached order as its index file holds it, and
    // whether that index keys every record as `expression` would over this
    // table; "" and false for no such order.
    std::string orderKey(int order) const;
    bool orderKeyIs(int order, std::string_view expression) const;
    Status setOrder(int order);  // 0 selects record order
    int order() const;
    // A key shorter than the order's key finds the first key that begins with it.
    // Not found leaves end of file with an ok status and found() false;
    // with no order selected the status is NoIndex.
    Status seek(std::string_view key);
    bool found() const;
    // The start of a key of the selected order that `typed`, as a user types
    // a key, stands for (KeyExpression::typedPrefix); as typed in record order.
    std::string typedKey(std::string_view typed) const;
    // Builds `<dir of the table>/<baseName>.ntx` over all records and attaches it.
    // `progress` hears the records read and then the entries written, of
    // twice the records; a stop leaves the file of that name as it was, and
    // attached as it was, and gives Stopped.
    Status createIndex(const std::string& baseName, std::string_view keyExpression, Progress* progress = nullptr);
    // What kind of another program's index the file at `path` is, in words
    // ("UNIQUE", "FOR <condition>", "descending"); "" for one this engine
    // keeps, or one it cannot read.
    static std::string otherIndexKind(const std::string& path);

    // Text files
    // One record per line (LF or CR LF), its bytes in the first field, cut at
    // the field's width; the instance stands on the last record added.
    Status importLines(const std::string& path);

private:
    struct Impl;
    explicit Table(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vldx::xbase
