#pragma once
// Run-wide values the shell sets and the case windows and generator share:
// the input/output directory and the case lists. Texts are table bytes
// (Windows-1252), as stored. The program and database directories live with
// the tables (tables/directories.h).

#include <string>
#include <string_view>
#include <vector>

namespace vldx::shell {

// Ends with "/"; "" until it is set.
const std::string& ioDirectory();
void setIoDirectory(std::string_view dir);

struct CaseLists {
  std::vector<std::string> packages;
  std::vector<std::string> links;
  std::vector<std::string> modeTexts;
  std::vector<std::string> modes;
  std::vector<std::string> distances;
  std::vector<std::string> pasquillSetNames;  // 12 characters each, as stored
  std::vector<std::string> normalSetNames;    // 12 characters each, as stored

  void clearCaseLists();  // the five lists of the open case
};

CaseLists& caseLists();

}  // namespace vldx::shell
