/*
 * Builds every table the registry lists into a staging directory inside the program directory, and
 * moves results into place only after all of them have been written. Data files from program/ and
 * example/ are keyed by upper-cased stem and matched to registry class names. Each class must
 * match exactly one file and each file one class. Program tables go straight into the program
 * directory; example tables and their indexes go under Example. With Existing::Keep, tables
 * already present stay untouched. The StagingDir removes whatever was not moved when the function
 * returns, including on an early error.
 */
#include "program_dir.h"

#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "data_file.h"
#include "platform/runtime/files.h"
#include "platform/runtime/text.h"
#include "staging.h"
#include "table_maker.h"
#include "tables/registry.h"

namespace vldx::dbftool {

namespace fs = std::filesystem;
using vldx::Status;
using vldx::StatusCode;

namespace {

constexpr const char* kExampleDir = "Example";
constexpr const char* kResourceDir = "Resource";
// The case table always goes under Resource with this fixed file name; no data file feeds it.
constexpr const char* kResourceCaseTable = "MAIN.DBF";

using DataFiles = std::map<std::string, std::string>;

// Upper-cased class name -> data file path, for the *.txt files of `dir`.
// Two files whose names differ only in case would name one table.
Status collectDataFiles(const std::string& dir, DataFiles& found)
{
    // A folder that cannot be listed leaves ec set and the loop empty, so it contributes no files;
    // a class then fails later for lacking a data file.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        // The extension comparison is case-sensitive, so only stems of files ending exactly in
        // ".txt" are collected.
        if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
        const std::string key = text::upper1252(entry.path().stem().string());
        // Example: "rates.txt" and "Rates.txt" both key as "RATES"; emplace refuses the second,
        // and the error names both paths.
        const auto [at, added] = found.emplace(key, entry.path().string());
        if (!added)
            return Status::error(StatusCode::InvalidArgument, entry.path().string(),
                                 "is a second data file of " + key + " beside " + at->second);
    }
    return Status::ok();
}

// Index files are built only when withIndexes is set, which the caller does for example tables
// alone.
Status makeTable(const tables::TableDescription& table, const std::string& dataPath, const std::string& dir,
                 bool withIndexes)
{
    auto data = readDataFile(dataPath);
    if (!data) return data.status();
    const std::string path = files::join(dir, table.fileName);
    if (Status s = writeTable(table, &*data, path); !s) return s;
    return withIndexes ? buildIndexes(table, path) : Status::ok();
}

bool holds(const std::string& dir, const std::string& name) { return files::findInDir(dir, name).has_value(); }

// Moves the staged tables the user's example database lacks into it, each with
// its own indexes; a table that is there stays as the user left it.
Status addMissingTables(const std::vector<const tables::TableDescription*>& exampleTables, const std::string& staged,
                        const std::string& target)
{
    for (const tables::TableDescription* table : exampleTables) {
        if (holds(target, table->fileName)) continue;
        for (const tables::IndexEntry& index : table->indexes) {
            const auto built = files::findInDir(staged, index.fileName);
            // An index the table lists but buildIndexes did not make (one with an empty reindex
            // key) is skipped rather than treated as missing.
            if (!built) continue;
            if (Status s = moveInto(*built, target, index.fileName); !s) return s;
        }
        if (Status s = moveInto(files::join(staged, table->fileName), target, table->fileName); !s) return s;
    }
    return Status::ok();
}

}  // namespace

Status assembleProgramDirectory(const std::string& dataDir, const std::string& programDir, Existing existing)
{
    DataFiles programFiles, exampleFiles;
    // Both folders are checked for case clashes before any staging directory exists.
    if (Status s = collectDataFiles(files::join(dataDir, "program"), programFiles); !s) return s;
    if (Status s = collectDataFiles(files::join(dataDir, "example"), exampleFiles); !s) return s;

    auto staging = StagingDir::create(programDir);
    if (!staging) return staging.status();
    const std::string stagedExample = files::join(staging->path(), kExampleDir);
    std::error_code ec;
    fs::create_directory(stagedExample, ec);
    if (ec) return Status::error(StatusCode::IoError, stagedExample, ec.message());

    std::vector<const tables::TableDescription*> programTables;
    std::vector<const tables::TableDescription*> exampleTables;
    for (const tables::TableDescription* table : tables::allTables()) {
        const std::string key = text::upper1252(table->className);
        const auto inProgram = programFiles.find(key);
        const auto inExample = exampleFiles.find(key);
        // Example: a class whose key file sits only in example/ is built for the example database;
        // a file in both folders, or in neither, stops the run and names the class.
        const bool both = inProgram != programFiles.end() && inExample != exampleFiles.end();
        const bool none = inProgram == programFiles.end() && inExample == exampleFiles.end();
        if (both || none)
            return Status::error(StatusCode::InvalidArgument, dataDir,
                                 table->className + (both ? " has a data file in both program/ and example/"
                                                          : " has no data file " + key + ".txt"));
        if (inProgram != programFiles.end()) {
            if (Status s = makeTable(*table, inProgram->second, staging->path(), false); !s) return s;
            programTables.push_back(table);
            // Erasing each matched entry leaves only unmatched files in the maps for the check
            // after the loop.
            programFiles.erase(inProgram);
        } else {
            if (Status s = makeTable(*table, inExample->second, stagedExample, true); !s) return s;
            exampleTables.push_back(table);
            exampleFiles.erase(inExample);
        }
    }
    // Any file still left names no registry class; only the first in key order of the first
    // non-empty map is reported.
    for (const auto* left : {&programFiles, &exampleFiles})
        if (!left->empty())
            return Status::error(StatusCode::InvalidArgument, left->begin()->second, "names no table of the registry");

    // The start-up conversion of an older case table copies records into it.
    const tables::TableDescription* caseTable = tables::findTable("MAIN");
    const std::string stagedCases = files::join(staging->path(), kResourceCaseTable);
    // The case table is written with no data, so it is empty but has the registry's layout.
    if (Status s = writeTable(*caseTable, nullptr, stagedCases); !s) return s;

    // Everything is written; now move it into place.
    const bool keep = existing == Existing::Keep;
    for (const tables::TableDescription* table : programTables) {
        // Under Keep, a program table already in the directory is left as the user has it, and its
        // staged copy is discarded with the staging directory.
        if (keep && holds(programDir, table->fileName)) continue;
        const std::string staged = files::join(staging->path(), table->fileName);
        if (Status s = moveInto(staged, programDir, table->fileName); !s) return s;
    }
    // The case table is moved regardless of Keep; moveInto creates Resource if it is missing.
    if (Status s = moveInto(stagedCases, files::join(programDir, kResourceDir), kResourceCaseTable); !s) return s;
    const auto example = files::findInDir(programDir, kExampleDir);
    // Keep only adds missing tables when an Example directory already exists; otherwise the staged
    // one is moved in whole.
    if (keep && example) return addMissingTables(exampleTables, stagedExample, *example);
    return replaceDirectory(stagedExample, files::join(programDir, kExampleDir));
}

}  // namespace vldx::dbftool
