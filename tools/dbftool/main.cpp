// dbftool: makes the DBF and NTX files of the program directory from the
// text files kept in the repository, and empty tables of exact layout.
//
//   dbftool example [--keep] <dataDir> <programDir>
//                                              everything the build assembles;
//                                              --keep leaves the tables there
//   dbftool make <CLASS> <data.txt> <out.dbf>  one table from its text form
//   dbftool empty <CLASS> <out.dbf>            one empty table
//   dbftool index <table.dbf> <baseName> <key> one index file beside a table

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data_file.h"
#include "platform/runtime/files.h"
#include "program_dir.h"
#include "staging.h"
#include "table_maker.h"
#include "tables/registry.h"
#include "xbase/table.h"

namespace {

using vldx::Result;
using vldx::Status;
using vldx::StatusCode;
namespace dbftool = vldx::dbftool;
namespace files = vldx::files;

int usage()
{
    std::fputs("usage: dbftool example [--keep] <dataDir> <programDir>\n"
               "       dbftool make <CLASS> <data.txt> <out.dbf>\n"
               "       dbftool empty <CLASS> <out.dbf>\n"
               "       dbftool index <table.dbf> <baseName> <keyExpression>\n",
               stderr);
    return 2;
}

std::string directoryOrDot(const std::string& path)
{
    const std::string dir = files::directoryOf(path);
    return dir.empty() ? "." : dir;
}

// Runs `write` on a path in a staging directory beside `outPath`, then moves
// the result to `outPath`.
Status writeStaged(const std::string& outPath, const std::function<Status(const std::string&)>& write)
{
    const std::string dir = directoryOrDot(outPath);
    const std::string name = files::fileNameOf(outPath);
    auto staging = dbftool::StagingDir::create(dir);
    if (!staging) return staging.status();
    const std::string staged = files::join(staging->path(), name);
    if (Status s = write(staged); !s) return s;
    return dbftool::moveInto(staged, dir, name);
}

Result<const vldx::tables::TableDescription*> tableNamed(const std::string& className)
{
    const auto* table = vldx::tables::findTable(className);
    if (!table) return Status::error(StatusCode::NotFound, className, "is not a table class of the registry");
    return table;
}

Status make(const std::string& className, const std::string& dataPath, const std::string& outPath)
{
    auto table = tableNamed(className);
    if (!table) return table.status();
    auto data = dbftool::readDataFile(dataPath);
    if (!data) return data.status();
    return writeStaged(outPath,
                       [&](const std::string& staged) { return dbftool::writeTable(**table, &*data, staged); });
}

Status empty(const std::string& className, const std::string& outPath)
{
    auto table = tableNamed(className);
    if (!table) return table.status();
    return writeStaged(outPath,
                       [&](const std::string& staged) { return dbftool::writeTable(**table, nullptr, staged); });
}

// The index is built on a staged copy of the table, then moved beside it.
Status index(const std::string& tablePath, const std::string& baseName, const std::string& key)
{
    const auto found = files::find(tablePath);
    if (!found) return Status::error(StatusCode::NotFound, tablePath, "no such table");
    const std::string dir = directoryOrDot(*found);
    auto staging = dbftool::StagingDir::create(dir);
    if (!staging) return staging.status();
    const std::string copy = files::join(staging->path(), files::fileNameOf(*found));
    if (!files::copy(*found, copy))
        return Status::error(StatusCode::IoError, copy, "cannot copy the table for indexing");
    {
        auto opened = vldx::xbase::Table::open(copy, {.shared = false, .readOnly = false});
        if (!opened) return opened.status();
        if (Status s = (*opened)->createIndex(baseName, key); !s) return s;
        if (Status s = (*opened)->close(); !s) return s;
    }
    const std::string ntx = baseName + ".ntx";
    const auto built = files::findInDir(staging->path(), ntx);
    if (!built) return Status::error(StatusCode::NotFound, ntx, "was not written");
    return dbftool::moveInto(*built, dir, files::fileNameOf(*built));
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    const std::string& command = args[0];

    Status status;
    if (command == "example" && args.size() == 3)
        status = dbftool::assembleProgramDirectory(args[1], args[2], dbftool::Existing::Replace);
    else if (command == "example" && args.size() == 4 && args[1] == "--keep")
        status = dbftool::assembleProgramDirectory(args[2], args[3], dbftool::Existing::Keep);
    else if (command == "make" && args.size() == 4)
        status = make(args[1], args[2], args[3]);
    else if (command == "empty" && args.size() == 3)
        status = empty(args[1], args[2]);
    else if (command == "index" && args.size() == 4)
        status = index(args[1], args[2], args[3]);
    else
        return usage();

    if (!status) {
        std::fprintf(stderr, "dbftool %s: %s\n", command.c_str(), status.toString().c_str());
        return 1;
    }
    return 0;
}
