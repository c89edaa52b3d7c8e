#include "shell/set_name_lists.h"

#include <algorithm>

#include "shell/run_globals.h"
#include "tables/table_server.h"

namespace vldx::shell {

std::vector<std::string> buildSetNameList(const char* className, const char* field)
{
  std::vector<std::string> names;
  auto server = tables::createServer(className);
  if (!server || !server->isOpen()) return names;
  xbase::Table& table = server->table();
  for (table.goTop(); !table.eof(); table.skip(1)) {
    std::string name = server->getString(field);
    if (name.empty() || name.front() == ' ') continue;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  server->close();
  return names;
}

void rebuildCaseLists()
{
  CaseLists& lists = caseLists();
  lists.pasquillSetNames = buildSetNameList("PASQUILL", "PASQNAME");
  lists.normalSetNames = buildSetNameList("NORMAL", "NORMNAME");
}

}  // namespace vldx::shell
