#pragma once
// The one table-server type. A server is made from a table description: it
// opens the table file, binds every declared field by name, attaches the index
// files that exist, selects the declared order and stands on the first record.
// Beyond that it reads and writes fields by their symbols and moves, seeks and
// walks in its order, each call answering with the engine's status. The
// engine's table object stays inside.
//
// A server whose file could not be opened is still returned: isOpen() is false,
// status() names the file and the reason, and nothing is shown to the user.
// Every call on such a server answers with that status. An index file in use
// by another user past the wait fails the open so, and so does a refused
// index unless the open asked for record order (ServerOptions).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/progress.h"
#include "platform/runtime/status.h"
#include "tables/table_description.h"
#include "xbase/field.h"

namespace vldx::xbase {
class Table;
}

namespace vldx::tables {

// The optional creation arguments: the directory settings file names its
// file, and emptying a work table asks for an exclusive open.
struct ServerOptions {
    std::optional<std::string> file = std::nullopt;  // a file name or path
    std::optional<bool> shared = std::nullopt;
    std::optional<bool> readOnly = std::nullopt;
    std::optional<std::string> driver = std::nullopt;  // only "DBFNTX" is known
    // What a refused index does to the open (see indexStatus()): without
    // this it fails the open; with it the table opens in record order, for
    // reading only, as a window that can show it so asks.
    bool recordOrderIfRefused = false;
};

class TableServer {
public:
    explicit TableServer(const TableDescription& description, const ServerOptions& options = {});
    ~TableServer();

    // An exclusive open of the file at `path` as it is, without index files:
    // what a restore holds while it moves the file, so that no other program
    // opens it in between, and what its indexes are then built on. Fails with
    // InUse while another open holds the file.
    static Result<std::unique_ptr<TableServer>> holdFile(const TableDescription& description, const std::string& path,
                                                         bool readOnly);
    // A shared, read-only open of the file at `path` as it is, without index
    // files: a look at its layout that other programs' opens do not stop.
    static Result<std::unique_ptr<TableServer>> lookAtFile(const TableDescription& description,
                                                           const std::string& path);
    // A shared open of the file at `path` as it is, without index files, that
    // can take the file lock: what a backup reads the file under. ReadOnly
    // where this process cannot write the file, and so cannot lock it.
    static Result<std::unique_ptr<TableServer>> shareFile(const TableDescription& description, const std::string& path);
    TableServer(const TableServer&) = delete;
    TableServer& operator=(const TableServer&) = delete;

    const TableDescription& description() const { return *desc_; }
    bool isOpen() const { return table_ != nullptr; }
    // Why the open failed; ok once open.
    const Status& status() const { return status_; }
    // Why an index of the table is refused (Corrupt naming the index file,
    // or another failure to attach a file that is there, but for one in use),
    // found at the open or at any move or seek since, by this server or
    // another one of the table in this process; ok otherwise. Meanwhile the
    // server stands in record order: every change through it, and every read
    // in an index order, is refused with this status, since a change would
    // leave that index further behind its table: only Reindex All Files
    // mends it. A missing index file is no refusal.
    const Status& indexStatus() const;
    // A record of the file that a failed change left half written, while it
    // is; ok otherwise (see xbase::Table::recordDamage()).
    Status recordDamage() const;

    // The table file actually opened; "" when not open.
    std::string path() const;

    // What the open used.
    const std::string& dbfPath() const { return dbfPath_; }  // "" or ends with "/"
    const std::string& fileName() const { return name_; }
    bool shared() const { return shared_; }
    bool readOnly() const { return readOnly_; }
    const std::string& driver() const { return driver_; }
    // The index files attached, as full paths, in order of attachment.
    const std::vector<std::string>& attachedIndexes() const { return attached_; }

    // Position of a declared field in the file, by symbol (case-blind):
    // 0 when the file lacks it or the symbol is not declared.
    int fieldPos(std::string_view symbol) const;
    bool isBound(std::string_view symbol) const { return fieldPos(symbol) != 0; }

    // Reads of a field the file lacks give blanks of the field's width, 0 or
    // false; writes to it are refused with a status naming the field.
    std::string getString(std::string_view symbol) const;
    double getNumber(std::string_view symbol) const;
    bool getLogical(std::string_view symbol) const;
    Status putString(std::string_view symbol, std::string_view value);
    Status putNumber(std::string_view symbol, double value);
    Status putLogical(std::string_view symbol, bool value);
    // The refusal of a write to `symbol`, a field the file lacks or no field
    // of the table, naming it and the file.
    Status unbound(std::string_view symbol) const;

    // The file's own fields by 1-based position, for views that show every
    // field of the file; names are case-blind, aliases included.
    int fileFieldCount() const;
    const xbase::FieldInfo& fileField(int pos) const;
    int filePos(std::string_view name) const;
    std::string getStringAt(int pos) const;
    Status putStringAt(int pos, std::string_view value);

    // Navigation in the selected order. A move or seek that cannot read stands
    // at end of file (and beginning for a move backwards) with the reason.
    Status goTop();
    Status goBottom();
    Status skip(long count = 1);
    Status goTo(std::uint32_t recno);
    // Where the current record lies in the order, 0 to 1, and a move to such
    // a place: an estimate in an index order (see xbase::Table::position()).
    Result<double> position();
    Status goToPosition(double fraction);
    // Not found is ok, with found() false and the server at end of file.
    Status seek(std::string_view key);
    bool found() const;
    // The start of a key that text typed into a browse stands for
    // (xbase::Table::typedKey).
    std::string typedKey(std::string_view typed) const;
    bool eof() const;
    bool bof() const;
    std::uint32_t recNo() const;
    std::uint32_t recCount() const;
    bool isDeleted() const;
    // Whether every field of the current record is blank, as an append
    // leaves it before its fields are written.
    bool isBlank() const;

    // Calls `visit` on each record from the top of the order (or from the
    // current record with WalkFrom::Here) while it returns true. Ok at the end
    // or when `visit` stops; else the status of the move that failed.
    enum class WalkFrom { Top, Here };
    Status walk(const std::function<bool()>& visit, WalkFrom from = WalkFrom::Top);

    // A predicate over the current record, read through this server's symbols;
    // the server stands on the first record that passes.
    using Filter = std::function<bool(const TableServer&)>;
    Status setFilter(Filter filter);
    Status clearFilter();
    int orderCount() const;
    int order() const;
    Status setOrder(int order);
    // Builds `<table folder>/<baseName>.ntx` and attaches it; `progress` as
    // the engine's createIndex() tells it, and may stop it.
    Status createIndex(const std::string& baseName, std::string_view keyExpression, Progress* progress = nullptr);
    // What kind of another program's index `<table folder>/<baseName>.ntx`
    // is ("UNIQUE", "FOR <condition>", "descending"); "" for one this program
    // keeps, or none.
    std::string otherIndexKind(const std::string& baseName) const;

    Status append();
    Status deleteRecord();
    Status recall();
    Status commit();
    // See xbase::Table::commitOnto(); the fields by their positions in the file.
    Status commitOnto(const std::vector<int>& filePositions);
    Status zap();
    // See xbase::Table::lockFile().
    Status lockFile(bool wait = false);
    // The current record's lock until its write, after a look that it is as
    // read, beside any taken before; see xbase::Table::lockRecord().
    Status lockRecord();
    // Lets go of every lock lockRecord() took still held.
    void unlockRecord();
    Status importLines(const std::string& path);

    // Closes the table; the server stays, not open. Closing writes a pending change.
    Status close();

    // Renames the file of a held open (see holdFile()) on the same file
    // system, never over an existing file; the open follows the file.
    Status moveFile(const std::string& newPath);

private:
    struct Held {};
    TableServer(const TableDescription& description, Held);
    static Result<std::unique_ptr<TableServer>> openAsIs(const TableDescription& description, const std::string& path,
                                                         bool shared, bool readOnly);
    void open(const ServerOptions& options);
    void bindFields();
    // Ok, or why a declared text field the file has is not as declared.
    Status layoutDifference() const;
    void attachIndexes(bool defaultFile, bool recordOrderIfRefused);
    // The open fails with `why`: the table is closed again.
    void failOpen(const Status& why);
    Status notOpen() const;

    const TableDescription* desc_;
    std::unique_ptr<xbase::Table> table_;
    Status status_;
    std::string dbfPath_;
    std::string name_;
    bool shared_ = true;
    bool readOnly_ = false;
    std::string driver_;
    std::vector<int> positions_;  // per declared field
    std::vector<std::string> attached_;
};

// The server of a table class by name (case-blind), kept whether or not its
// file opened (isOpen() and status() say), for a caller that reports the
// failure when the server is used; NotFound naming the class when no table
// has that name. openServer() for a server that must be open.
Result<std::unique_ptr<TableServer>> makeServer(std::string_view className, const ServerOptions& options = {});

// The open server of a table class, or why there is none: the open's own
// status (a refused index's, naming its file, unless the options ask for
// record order), or NotFound naming the class when no table has that name.
Result<std::unique_ptr<TableServer>> openServer(std::string_view className, const ServerOptions& options = {});
Result<std::unique_ptr<TableServer>> openServer(const TableDescription& description, const ServerOptions& options = {});

// The field `symbol` of each record through walk(), in order; `visited`, when
// given, is called after each record read, and its false stops the walk with
// Stopped. The status of the failed move else.
Result<std::vector<std::string>> fieldLines(TableServer& server, std::string_view symbol,
                                            const std::function<bool()>& visited = {});

// Empties a table of a class through an exclusive, locked open, found through
// the search path. Fails with InUse while any other instance holds the table.
// A table file found damaged is made anew, empty, in the class's layout,
// unless another holds it; one that cannot be made anew is told as damaged.
// Every other failure (a failed write) keeps its own reason.
// `refill`, when given, writes the table's new records through that same open
// before it is closed, so that no other program empties the table or adds
// records of its own in between; its failure is the result. `emptied`, when
// given, tells whether the table was emptied, whatever came after.
Status emptyTable(std::string_view className, const std::function<Status(TableServer&)>& refill = {},
                  bool* emptied = nullptr);

}  // namespace vldx::tables
