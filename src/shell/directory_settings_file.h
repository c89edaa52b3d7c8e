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
    // Paths are the file system's bytes, stored and read unconverted (a name
    // in any script survives a restart); only what shows them converts.
    // As the file holds them, blanks around removed.
    std::string dbfPath() const;
    std::string ioPath() const;
    // The longest path the file can hold, in bytes.
    static int maxPathLength();
    // False when the file is not open or the path is longer than it can hold.
    bool setDbfPath(const std::string& path);
    bool setIoPath(const std::string& path);
    void close();

private:
    std::string read(const char* symbol) const;
    bool write(const char* symbol, const std::string& path);

    std::unique_ptr<tables::TableServer> server_;
};

}  // namespace vldx::shell
