#include "shell/directory_settings_file.h"

#include <algorithm>

#include "platform/runtime/current_directory.h"
#include "platform/runtime/files.h"
#include "platform/runtime/text.h"
#include "tables/registry.h"
#include "tables/table_server.h"

namespace vldx::shell {

DirectorySettingsFile::DirectorySettingsFile(const std::string& programDirectory)
{
    directory_ = vldx::files::withSlash(vldx::currentdir::absolute(programDirectory));
    path_ = vldx::files::find(vldx::files::join(programDirectory, "PATH.DBF"))
                .value_or(vldx::files::join(programDirectory, "PATH.DBF"));
    tables::ServerOptions options;
    options.file = path_;
    auto opened = tables::openServer("WHATPATH", options);
    // A file this user may read but not change (a program folder only its
    // administrator writes) still holds the folders chosen for everyone.
    if (!opened && (opened.status().code() == StatusCode::ReadOnly || opened.status().code() == StatusCode::IoError)) {
        tables::ServerOptions reading = options;
        reading.readOnly = true;
        if (auto read = tables::openServer("WHATPATH", reading)) {
            unwritable_ = opened.status();
            opened = std::move(read);
        }
    }
    if (!opened) {
        failure_ = opened.status();
        return;
    }
    server_ = std::move(opened.value());
    Status st = server_->goTop();
    const bool needsRecord = st && server_->eof() && unwritable_.isOk();
    if (needsRecord) st = makeSettingsRecord();
    // A file that cannot be read is treated as no file: the stored paths are
    // not taken from a record that is not there.
    if (!st) {
        failure_ = st;
        recordRefused_ = needsRecord;
        (void)server_->close();
    }
}

Status DirectorySettingsFile::makeSettingsRecord()
{
    Status st;
    if (server_->recCount() == 0) {
        st = server_->append();
    } else {
        // Every record is marked deleted, as another program's DELETE leaves
        // it. Programs that show deleted records read the first one: an
        // appended record would be theirs to miss, so the first one is taken
        // back, emptied, since what it held is no longer anyone's choice.
        st = server_->goTo(1);
        if (st) st = server_->recall();
        for (const char* symbol : {"DBFPATH", "IOPATH"})
            if (st) st = server_->putString(symbol, "");
    }
    if (st) st = server_->commit();
    // Another program starting at the same moment took the record back
    // first: read again, its record is the one to use.
    if (st.code() == StatusCode::Changed) {
        const Status changed = st;
        st = server_->goTop();
        return st && server_->eof() ? changed : st;
    }
    if (st) st = server_->goTop();
    return st;
}

DirectorySettingsFile::~DirectorySettingsFile() { close(); }

bool DirectorySettingsFile::isOpen() const { return server_ && server_->isOpen(); }

std::string DirectorySettingsFile::read(const char* symbol) const
{
    if (!isOpen()) return {};
    // Other xBase programs pad with NUL bytes, which no folder name holds.
    std::string path = vldx::text::trimLeft(vldx::text::unpadded(server_->getString(symbol)));
    // Left relative, the folder would be looked for wherever the program was
    // started from, and move with every change of the current directory.
    if (!path.empty() && path.front() != '/') path.insert(0, directory_);
    return path;
}

int DirectorySettingsFile::maxPathLength()
{
    const tables::TableDescription* table = tables::findTable("WHATPATH");
    const tables::FieldDescription* dbf = table ? table->findField("DBFPATH") : nullptr;
    const tables::FieldDescription* io = table ? table->findField("IOPATH") : nullptr;
    return dbf && io ? std::min(dbf->length, io->length) : 0;
}

Status DirectorySettingsFile::write(const char* symbol, const std::string& path)
{
    if (!isOpen()) return failure_.failed() ? failure_ : Status::error(StatusCode::IoError, path_, "closed");
    if (unwritable_.failed()) return unwritable_;
    if (static_cast<int>(path.size()) > maxPathLength())
        return Status::error(StatusCode::InvalidArgument, path_,
                             symbol + std::string(" cannot hold a path of ") + std::to_string(path.size()) + " bytes");
    // Another program may have stored a setting since the record was read (a
    // folder dialog stays open as long as the user likes): read it again, so
    // that a change of this same field made meanwhile is no refusal either,
    // and write onto the record as it is then, so that one made in between
    // the two stays.
    if (Status st = server_->goTo(server_->recNo()); !st) return st;
    // Another program deleted it meanwhile: written there, the folder would be
    // read as none at the next start. It is taken back, as a file holding only
    // deleted records is, the other folder with it no longer anyone's choice.
    if (server_->isDeleted()) {
        Status st = server_->recall();
        for (const char* field : {"DBFPATH", "IOPATH"})
            if (st) st = server_->putString(field, "");
        if (st) st = server_->putString(symbol, path);
        return st ? server_->commit() : st;
    }
    if (Status st = server_->putString(symbol, path); !st) return st;
    return server_->commitOnto({server_->fieldPos(symbol)});
}

std::string DirectorySettingsFile::dbfPath() const { return read("DBFPATH"); }
std::string DirectorySettingsFile::ioPath() const { return read("IOPATH"); }
Status DirectorySettingsFile::setDbfPath(const std::string& path) { return write("DBFPATH", path); }
Status DirectorySettingsFile::setIoPath(const std::string& path) { return write("IOPATH", path); }

void DirectorySettingsFile::close()
{
    // Each write was committed when made; closing has nothing left to lose.
    if (isOpen()) (void)server_->close();
}

}  // namespace vldx::shell
