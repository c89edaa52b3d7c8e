#pragma once
// PATH.DBF, the stored database and input/output directories. It is always
// the one in the program directory, read and written there, whatever the
// table search path says at the moment. A file without a record gets one, so
// that what is written has a place to land.

#include <memory>
#include <string>

namespace vldx::tables {
class TableServer;
}

namespace vldx::shell {

class DirectorySettingsFile {
 public:
  // Opens programDirectory + "PATH.DBF" (case-blind).
  explicit DirectorySettingsFile(const std::string& programDirectory);
  ~DirectorySettingsFile();

  bool isOpen() const;
  // Paths as the file holds them, trailing blanks removed, in UTF-8.
  std::string dbfPath() const;
  std::string ioPath() const;
  // False when the file is not open or the value does not fit.
  bool setDbfPath(const std::string& path);
  bool setIoPath(const std::string& path);
  void close();

 private:
  std::string read(const char* symbol) const;
  bool write(const char* symbol, const std::string& path);

  std::unique_ptr<tables::TableServer> server_;
};

}  // namespace vldx::shell
