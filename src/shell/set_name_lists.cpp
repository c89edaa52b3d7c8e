#include "shell/set_name_lists.h"

#include <string>
#include <unordered_set>

#include "platform/runtime/text.h"
#include "shell/run_globals.h"
#include "tables/table_server.h"

namespace vldx::shell {

SetNames buildSetNameList(const char* className, const char* field)
{
    SetNames list;
    // A refused index opens the table, for its status to be told.
    auto opened = tables::openServer(className, {.recordOrderIfRefused = true});
    if (!opened) {
        // A database without the table has no data sets to offer; one whose
        // table is there but cannot be read would offer none without a word.
        if (opened.status().code() != StatusCode::NotFound) list.status = opened.status();
        return list;
    }
    auto& server = opened.value();
    // In record order the names would come in another order, and a blank
    // one first could pass for a data set.
    if (list.status = server->indexStatus(); !list.status) return list;
    std::unordered_set<std::string> seen;
    list.status = server->walk([&] {
        // Other xBase programs pad with NUL bytes: padded either way a name is
        // one entry, and one of padding alone is blank.
        std::string name = text::blankPadded(server->getString(field));
        // A name beginning with a blank is skipped only before the first name is
        // taken: in index order those come first and are no data-set names.
        const bool leadingBlank = name.empty() || name.front() == ' ';
        if (leadingBlank && list.names.empty()) return true;
        // Looked up in a set: a table of tens of thousands of data sets
        // would otherwise take a search of the whole list for each record.
        if (seen.insert(name).second) list.names.push_back(std::move(name));
        return true;
    });
    if (list.status) list.status = server->close();
    // Part of a list would pass for all of it.
    if (!list.status) list.names.clear();
    return list;
}

namespace {

// The tables whose data-set names a case window offers, each with the list
// the run keeps of them.
struct Source {
    const char* className;  // also its windows' broadcast symbol
    const char* field;
    std::vector<std::string> CaseLists::*list;
};
constexpr Source kSources[] = {
    {"PASQUILL", "PASQNAME", &CaseLists::pasquillSetNames},
    {"NORMAL", "NORMNAME", &CaseLists::normalSetNames},
};

Status rebuild(const Source& source)
{
    SetNames list = buildSetNameList(source.className, source.field);
    caseLists().*source.list = std::move(list.names);
    return list.status;
}

}  // namespace

Status rebuildCaseLists(Status* second)
{
    Status first = Status::ok();
    for (const Source& s : kSources) {
        Status st = rebuild(s);
        if (st) continue;
        if (first)
            first = st;
        else if (second)
            *second = st;
    }
    return first;
}

Status rebuildCaseListOf(std::string_view symbol)
{
    std::string wanted = text::upper1252(text::trim(symbol));
    if (!wanted.empty() && wanted.front() == '#') wanted.erase(0, 1);
    for (const Source& s : kSources)
        if (wanted == s.className) return rebuild(s);
    return Status::ok();
}

}  // namespace vldx::shell
