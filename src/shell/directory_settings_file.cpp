#include "shell/directory_settings_file.h"

#include "platform/runtime/files.h"
#include "platform/runtime/text.h"
#include "platform/ui/table_text.h"
#include "tables/table_server.h"

namespace vldx::shell {

DirectorySettingsFile::DirectorySettingsFile(const std::string& programDirectory)
{
  const std::string path = vldx::files::find(vldx::files::join(programDirectory, "PATH.DBF"))
                               .value_or(vldx::files::join(programDirectory, "PATH.DBF"));
  tables::ServerOptions options;
  options.file = path;
  server_ = tables::createServer("WHATPATH", options);
  if (!isOpen()) return;
  xbase::Status st = server_->goTop();
  if (st && server_->eof()) {
    st = server_->append();
    if (st) st = server_->commit();
    if (st) st = server_->goTop();
  }
  // A file that cannot be read is treated as no file: the stored paths are
  // not taken from a record that is not there.
  if (!st) (void)server_->close();
}

DirectorySettingsFile::~DirectorySettingsFile() { close(); }

bool DirectorySettingsFile::isOpen() const { return server_ && server_->isOpen(); }

std::string DirectorySettingsFile::read(const char* symbol) const
{
  if (!isOpen()) return {};
  return ui::fromTable(vldx::text::trim(server_->getString(symbol))).toStdString();
}

bool DirectorySettingsFile::write(const char* symbol, const std::string& path)
{
  if (!isOpen()) return false;
  const std::string bytes = ui::toTable(QString::fromStdString(path));
  if (static_cast<int>(bytes.size()) > 254) return false;
  if (!server_->putString(symbol, bytes)) return false;
  return server_->commit().isOk();
}

std::string DirectorySettingsFile::dbfPath() const { return read("DBFPATH"); }
std::string DirectorySettingsFile::ioPath() const { return read("IOPATH"); }
bool DirectorySettingsFile::setDbfPath(const std::string& path) { return write("DBFPATH", path); }
bool DirectorySettingsFile::setIoPath(const std::string& path) { return write("IOPATH", path); }

void DirectorySettingsFile::close()
{
  // Each write was committed when made; closing has nothing left to lose.
  if (isOpen()) (void)server_->close();
}

}  // namespace vldx::shell
