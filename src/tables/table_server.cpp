#include "tables/table_server.h"

#include "platform/runtime/current_directory.h"
#include "platform/runtime/files.h"
#include "platform/runtime/search_path.h"
#include "platform/runtime/text.h"
#include "tables/directories.h"
#include "tables/registry.h"
#include "tables/run_settings.h"
#include "xbase/table.h"

namespace vldx::tables {

namespace {

// A path as the file system spells it when the file exists (names are matched
// without regard to case), else as given.
std::string resolved(const std::string& path)
{
    auto found = files::find(path);
    return found ? *found : path;
}

}  // namespace

TableServer::TableServer(const TableDescription& description, const ServerOptions& options)
    : desc_(&description), positions_(description.fields.size(), 0)
{
    open(options);
}

TableServer::TableServer(const TableDescription& description, Held)
    : desc_(&description), positions_(description.fields.size(), 0)
{}

TableServer::~TableServer() = default;

Result<std::unique_ptr<TableServer>> TableServer::holdFile(const TableDescription& description, const std::string& path,
                                                           bool readOnly)
{
    return openAsIs(description, path, false, readOnly);
}

Result<std::unique_ptr<TableServer>> TableServer::lookAtFile(const TableDescription& description,
                                                             const std::string& path)
{
    return openAsIs(description, path, true, true);
}

Result<std::unique_ptr<TableServer>> TableServer::shareFile(const TableDescription& description,
                                                            const std::string& path)
{
    return openAsIs(description, path, true, false);
}

Result<std::unique_ptr<TableServer>> TableServer::openAsIs(const TableDescription& description, const std::string& path,
                                                           bool shared, bool readOnly)
{
    auto opened = xbase::Table::open(
        path, {.shared = shared, .readOnly = readOnly, .hideDeleted = deletedHidden(), .files = fileAccess()});
    if (!opened) return opened.status();
    std::unique_ptr<TableServer> server(new TableServer(description, Held{}));
    server->table_ = std::move(opened.value());
    server->shared_ = shared;
    server->readOnly_ = readOnly;
    server->driver_ = description.driver;
    server->dbfPath_ = files::withSlash(files::directoryOf(path));
    server->name_ = files::fileNameOf(path);
    server->bindFields();
    return server;
}

void TableServer::open(const ServerOptions& options)
{
    // An argument wins over the declared shared mode; without either the
    // table is shared.
    shared_ = options.shared.value_or(desc_->sharedMode.value_or(true));
    readOnly_ = options.readOnly.value_or(desc_->readOnly);
    driver_ = options.driver.value_or(desc_->driver);
    dbfPath_ = desc_->dbfPath;
    name_ = desc_->fileName;

    bool defaultFile = false;
    std::string path;
    if (options.file) {
        const std::string& arg = *options.file;
        std::string name = files::fileNameOf(arg);
        if (name.empty()) name = name_;
        if (name.find('.') == std::string::npos) name += ".dbf";
        std::string dir =
            arg.find('/') == std::string::npos ? currentdir::get() : currentdir::absolute(files::directoryOf(arg));
        dir = files::withSlash(dir);
        std::string given = dir + name;
        std::string reference;
        if (!dbfPath_.empty()) {
            reference = dbfPath_ + name_;
        } else {
            auto located = searchpath::locate(name_);
            reference = located ? *located : files::withSlash(currentdir::get()) + name_;
        }
        if (resolved(given) == resolved(reference)) {
            defaultFile = true;
            path = given;
        } else {
            // A network path ("//server/...") keeps its form: there is no
            // drive to put in front of it.
            dbfPath_ = dir;
            name_ = name;
            path = dbfPath_ + name_;
        }
    }

    if (text::upper1252(driver_) != "DBFNTX") {
        status_ = Status::error(StatusCode::InvalidArgument, name_, "driver " + driver_ + " is not known");
        return;
    }
    xbase::OpenOptions how{shared_, readOnly_, deletedHidden(), fileAccess()};
    auto result = path.empty() ? (dbfPath_.empty() ? xbase::Table::openOnSearchPath(name_, how)
                                                   : xbase::Table::open(dbfPath_ + name_, how))
                               : xbase::Table::open(path, how);
    if (!result) {
        status_ = result.status();
        return;
    }
    table_ = std::move(result.value());
    bindFields();
    if (Status differs = layoutDifference(); !differs) return failOpen(differs);
    attachIndexes(defaultFile, options.recordOrderIfRefused);
}

Status TableServer::layoutDifference() const
{
    // A text field of another width or type would have values cut, or keys
    // and codes misread, without a word. A number is read as the number it
    // is whatever its width, and one that does not fit is refused at the
    // write; a field the file lacks is left unbound (the older case table
    // has three fewer).
    for (size_t i = 0; i < desc_->fields.size(); ++i) {
        if (positions_[i] == 0 || desc_->fields[i].type != xbase::FieldType::Character) continue;
        const xbase::FieldInfo& have = table_->field(positions_[i]);
        const xbase::FieldInfo want = desc_->fields[i].fieldInfo();
        if (have.type != want.type || have.length != want.length || have.decimals != want.decimals)
            return Status::error(StatusCode::Unsupported, table_->path(),
                                 "field " + want.name + " is " + xbase::typeAndWidth(have) + " where " +
                                     xbase::typeAndWidth(want) + " is expected");
    }
    return Status::ok();
}

void TableServer::failOpen(const Status& why)
{
    status_ = why;
    (void)table_->close();
    table_.reset();
    attached_.clear();
}

void TableServer::bindFields()
{
    for (size_t i = 0; i < desc_->fields.size(); ++i) {
        const FieldDescription& f = desc_->fields[i];
        // A field the file lacks stays at 0; the open goes on.
        positions_[i] = table_->fieldPos(f.dbfName);
        if (positions_[i] != 0 && !text::sameLetters(f.symbol, f.dbfName)) table_->setAlias(f.symbol, positions_[i]);
    }
}

void TableServer::attachIndexes(bool defaultFile, bool recordOrderIfRefused)
{
    // One flag serves two ends: until an index file is found it says whether
    // the file argument named the declared file, from then on whether the
    // latest attachment succeeded. It lets the next entry use its declared
    // directory, and at the end the order be selected.
    bool latestOk = defaultFile;
    // Index files are looked for beside the table file actually opened, not
    // along the whole search path: an index elsewhere would not be this file's.
    const std::string tableDir = files::withSlash(files::directoryOf(table_->path()));
    for (const IndexEntry& entry : desc_->indexes) {
        std::string dir = dbfPath_.empty() ? tableDir : dbfPath_;
        // The one declared index directory ("C:\VLDX\" of ISOTOPES) names the
        // folder the system was installed in: here the program directory.
        if (latestOk && !entry.declaredDirectory.empty() && !directories::programDirectory().empty())
            dir = directories::programDirectory();
        auto found = files::findInDir(dir, entry.fileName);
        if (!found) continue;  // a missing index file is no error
        Status st = table_->attachIndex(*found);
        // Busy is not broken: the user is to try again, not to rebuild it.
        if (st.code() == StatusCode::InUse) return failOpen(st);
        // An index built on another key would order and find the records by
        // that key: seeks would miss, or hit the wrong records.
        const std::string key = entry.reindexKey.empty() ? text::trim(entry.keyText) : entry.reindexKey;
        if (st.isOk() && !key.empty() && !table_->orderKeyIs(table_->orderCount(), key))
            st = Status::error(StatusCode::Corrupt, *found,
                               "built on the key " + table_->orderKey(table_->orderCount()) + " where " + key +
                                   " is expected");
        // Any other index that is there and not kept in step is refused:
        // every declared index is to follow each change.
        if (st.code() != StatusCode::NotFound) table_->refuseIndex(st);
        latestOk = st.isOk();
        if (latestOk) attached_.push_back(*found);
    }
    // The order is selected when the latest attachment succeeded (or the file
    // argument named the declared file); without an attached order it is not
    // asked for at all.
    if (latestOk && table_->indexRefusal().isOk() && desc_->order > 0 && table_->orderCount() >= desc_->order)
        (void)table_->setOrder(desc_->order);
    // A first record that cannot be read is met again, and reported, by the
    // caller's first move; the open itself stands.
    (void)table_->goTop();
    // A refusal met at an attach or at that first read: the engine keeps it,
    // and refuses the table's changes with it.
    if (table_->indexRefusal().failed()) {
        if (!recordOrderIfRefused) return failOpen(table_->indexRefusal());
        (void)table_->setOrder(0);
        (void)table_->goTop();
    }
}

int TableServer::fieldPos(std::string_view symbol) const
{
    int i = desc_->fieldIndex(symbol);
    return i < 0 ? 0 : positions_[static_cast<size_t>(i)];
}

std::string TableServer::getString(std::string_view symbol) const
{
    int pos = isOpen() ? fieldPos(symbol) : 0;
    if (pos != 0) return table_->getString(pos);
    const FieldDescription* f = desc_->findField(symbol);
    return f ? std::string(static_cast<size_t>(f->length), ' ') : std::string();
}

double TableServer::getNumber(std::string_view symbol) const
{
    int pos = isOpen() ? fieldPos(symbol) : 0;
    return pos != 0 ? table_->getNumber(pos) : 0.0;
}

bool TableServer::getLogical(std::string_view symbol) const
{
    int pos = isOpen() ? fieldPos(symbol) : 0;
    return pos != 0 ? table_->getLogical(pos) : false;
}

Status TableServer::unbound(std::string_view symbol) const
{
    if (!isOpen()) return notOpen();
    std::string what = desc_->findField(symbol) ? " is not in the file" : " is not a field of " + desc_->className;
    return Status::error(StatusCode::NotFound, table_->path(), "field " + std::string(symbol) + what);
}

Status TableServer::putString(std::string_view symbol, std::string_view value)
{
    int pos = isOpen() ? fieldPos(symbol) : 0;
    return pos != 0 ? table_->putString(pos, value) : unbound(symbol);
}

Status TableServer::putNumber(std::string_view symbol, double value)
{
    int pos = isOpen() ? fieldPos(symbol) : 0;
    return pos != 0 ? table_->putNumber(pos, value) : unbound(symbol);
}

Status TableServer::putLogical(std::string_view symbol, bool value)
{
    int pos = isOpen() ? fieldPos(symbol) : 0;
    return pos != 0 ? table_->putLogical(pos, value) : unbound(symbol);
}

Status TableServer::notOpen() const
{
    return status_.isOk() ? Status::error(StatusCode::InvalidArgument, name_, "the table is closed") : status_;
}

std::string TableServer::path() const { return table_ ? table_->path() : std::string(); }

const Status& TableServer::indexStatus() const
{
    static const Status none;
    return table_ ? table_->indexRefusal() : none;
}

Status TableServer::recordDamage() const { return table_ ? table_->recordDamage() : Status::ok(); }

int TableServer::fileFieldCount() const { return table_ ? table_->fieldCount() : 0; }

const xbase::FieldInfo& TableServer::fileField(int pos) const
{
    static const xbase::FieldInfo none{};
    return table_ ? table_->field(pos) : none;
}

int TableServer::filePos(std::string_view name) const { return table_ ? table_->fieldPos(name) : 0; }
std::string TableServer::getStringAt(int pos) const { return table_ ? table_->getString(pos) : std::string(); }

Status TableServer::putStringAt(int pos, std::string_view value)
{
    return table_ ? table_->putString(pos, value) : notOpen();
}

Status TableServer::goTop() { return table_ ? table_->goTop() : notOpen(); }
Status TableServer::goBottom() { return table_ ? table_->goBottom() : notOpen(); }
Status TableServer::skip(long count) { return table_ ? table_->skip(count) : notOpen(); }
Status TableServer::goTo(std::uint32_t recno) { return table_ ? table_->goTo(recno) : notOpen(); }
Result<double> TableServer::position()
{
    if (!table_) return notOpen();
    return table_->position();
}
Status TableServer::goToPosition(double fraction) { return table_ ? table_->goToPosition(fraction) : notOpen(); }
Status TableServer::seek(std::string_view key) { return table_ ? table_->seek(key) : notOpen(); }
bool TableServer::found() const { return table_ && table_->found(); }
std::string TableServer::typedKey(std::string_view typed) const
{
    return table_ ? table_->typedKey(typed) : std::string(typed);
}
bool TableServer::eof() const { return !table_ || table_->eof(); }
bool TableServer::bof() const { return !table_ || table_->bof(); }
std::uint32_t TableServer::recNo() const { return table_ ? table_->recNo() : 0; }
std::uint32_t TableServer::recCount() const { return table_ ? table_->recCount() : 0; }
bool TableServer::isDeleted() const { return table_ && table_->isDeleted(); }

bool TableServer::isBlank() const
{
    for (int pos = 1; pos <= fileFieldCount(); ++pos)
        if (!text::trim(getStringAt(pos)).empty()) return false;
    return true;
}

Status TableServer::walk(const std::function<bool()>& visit, WalkFrom from)
{
    if (!table_) return notOpen();
    if (from == WalkFrom::Top) {
        if (Status st = table_->goTop(); !st) return st;
    }
    while (!table_->eof()) {
        if (!visit()) return Status::ok();
        if (Status st = table_->skip(1); !st) return st;
    }
    return Status::ok();
}

Status TableServer::setFilter(Filter filter)
{
    if (!table_) return notOpen();
    if (!filter) return table_->setFilter(nullptr);
    return table_->setFilter([this, f = std::move(filter)](const xbase::Table&) { return f(*this); });
}

Status TableServer::clearFilter() { return table_ ? table_->clearFilter() : notOpen(); }
int TableServer::orderCount() const { return table_ ? table_->orderCount() : 0; }
int TableServer::order() const { return table_ ? table_->order() : 0; }
Status TableServer::setOrder(int order) { return table_ ? table_->setOrder(order) : notOpen(); }

Status TableServer::createIndex(const std::string& baseName, std::string_view keyExpression, Progress* progress)
{
    if (!table_) return notOpen();
    return table_->createIndex(baseName, keyExpression, progress);
}

std::string TableServer::otherIndexKind(const std::string& baseName) const
{
    if (!table_) return {};
    const auto found = files::findInDir(files::directoryOf(table_->path()), files::fileNameOf(baseName) + ".ntx");
    return found ? xbase::Table::otherIndexKind(*found) : std::string();
}

Status TableServer::append() { return table_ ? table_->append() : notOpen(); }
Status TableServer::deleteRecord() { return table_ ? table_->deleteRecord() : notOpen(); }
Status TableServer::recall() { return table_ ? table_->recall() : notOpen(); }
Status TableServer::commit() { return table_ ? table_->commit() : notOpen(); }
Status TableServer::commitOnto(const std::vector<int>& filePositions)
{
    return table_ ? table_->commitOnto(filePositions) : notOpen();
}
Status TableServer::zap() { return table_ ? table_->zap() : notOpen(); }
Status TableServer::lockFile(bool wait) { return table_ ? table_->lockFile(wait) : notOpen(); }
Status TableServer::lockRecord() { return table_ ? table_->lockRecord() : notOpen(); }
void TableServer::unlockRecord()
{
    if (table_) table_->unlockRecord();
}
Status TableServer::importLines(const std::string& path) { return table_ ? table_->importLines(path) : notOpen(); }

Status TableServer::moveFile(const std::string& newPath)
{
    if (!table_) return notOpen();
    Status moved = table_->moveFile(newPath);
    if (moved) {
        dbfPath_ = files::withSlash(files::directoryOf(newPath));
        name_ = files::fileNameOf(newPath);
    }
    return moved;
}

Status TableServer::close()
{
    if (!table_) return Status::ok();
    Status st = table_->close();
    table_.reset();
    return st;
}

namespace {
Status unknownTable(std::string_view className)
{
    return Status::error(StatusCode::NotFound, std::string(className), "unknown table");
}
}  // namespace

Result<std::unique_ptr<TableServer>> makeServer(std::string_view className, const ServerOptions& options)
{
    const TableDescription* d = findTable(className);
    if (!d) return unknownTable(className);
    return std::make_unique<TableServer>(*d, options);
}

Result<std::unique_ptr<TableServer>> openServer(std::string_view className, const ServerOptions& options)
{
    const TableDescription* d = findTable(className);
    if (!d) return unknownTable(className);
    return openServer(*d, options);
}

Result<std::unique_ptr<TableServer>> openServer(const TableDescription& description, const ServerOptions& options)
{
    auto server = std::make_unique<TableServer>(description, options);
    if (!server->isOpen()) return server->status();
    return server;
}

Result<std::vector<std::string>> fieldLines(TableServer& server, std::string_view symbol,
                                            const std::function<bool()>& visited)
{
    std::vector<std::string> lines;
    lines.reserve(server.recCount());
    bool stopped = false;
    const Status read = server.walk([&] {
        lines.push_back(server.getString(symbol));
        stopped = visited && !visited();
        return !stopped;
    });
    if (!read) return read;
    if (stopped) return Status::error(StatusCode::Stopped, server.fileName(), "stopped before it was complete");
    return lines;
}

Status emptyTable(std::string_view className, const std::function<Status(TableServer&)>& refill, bool* emptied)
{
    if (emptied) *emptied = false;
    ServerOptions exclusive;
    exclusive.shared = false;
    exclusive.readOnly = false;
    auto opened = openServer(className, exclusive);
    // What a damaged table held is emptied away here in any case: it is made
    // anew rather than left to stop every run until a restore. The open got
    // as far as the damage under exclusive marks, so no one held it then;
    // create() takes those marks again and keeps them on the old file until
    // the new one is in its place, so one who opened it since is refused.
    if (!opened && opened.status().code() == StatusCode::Corrupt &&
        files::hasExtension(opened.status().file(), ".dbf")) {
        const Status damaged = opened.status();
        const Status made = xbase::Table::create(damaged.file(), findTable(className)->layout());
        if (made.code() == StatusCode::InUse) return made;
        if (!made) return damaged;
        opened = openServer(className, exclusive);
    }
    if (!opened) return opened.status();
    TableServer& server = *opened.value();
    Status st = server.lockFile();
    if (st) st = server.zap();
    if (st && emptied) *emptied = true;
    if (st && refill) st = refill(server);
    const Status closed = server.close();
    return st ? closed : st;
}

}  // namespace vldx::tables
