#include "cases/generator/lookup.h"

#include <cmath>
#include <optional>

#include "bridge/database_error.h"
#include "cases/generator/deck_numbers.h"
#include "cases/generator/run_stop.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"

namespace vldx::cases::generator {

namespace {

[[noreturn]] void missingIndex(const tables::TableServer& server, std::string_view indexFile)
{
    stopRun(std::string(bridge::kDatabaseErrorTitle), "The Index File: " + std::string(indexFile) + " of " +
                                                          server.description().className +
                                                          " DO NOT Exist! Please Reindex the Database!");
}

std::string firstIndexFile(const tables::TableServer& server)
{
    const auto& indexes = server.description().indexes;
    return indexes.empty() ? server.fileName() : indexes.front().fileName;
}

}  // namespace

Notice databaseErrorNotice(std::string_view lead, const Status& status, std::string_view tail, bool whileWriting)
{
    Notice notice = tableNotice(BoxKind::Error, bridge::kDatabaseErrorTitle, {}, whileWriting);
    notice.text = bridge::databaseErrorText(status, text::cp1252ToUtf8(lead), text::cp1252ToUtf8(tail));
    return notice;
}

Server openTable(const DataSource& source, std::string_view className)
{
    auto opened = source.open(className);
    if (!opened) {
        stopRun(
            databaseErrorNotice("The File: " + std::string(className) + " can NOT be opened! (", opened.status(), ")"));
    }
    // Every read of the generator relies on the table's order, its walks as
    // much as its seeks: a deck is never built in record order.
    checked(opened.value()->indexStatus());
    return std::move(opened.value());
}

void checked(const Status& status)
{
    // Not even the lines before: what was read may already be another
    // record's, and a viewer holding CASETEMP would hide the reason.
    if (!status) throw RunStop{databaseErrorNotice({}, status), true};
}

void walkChecked(tables::TableServer& server, const std::function<bool()>& visit, tables::TableServer::WalkFrom from)
{
    checked(server.walk(visit, from));
}

void selectIndex(tables::TableServer& server, std::string_view indexFile)
{
    const auto& attached = server.attachedIndexes();
    for (size_t i = 0; i < attached.size(); ++i) {
        if (files::sameName(files::fileNameOf(attached[i]), indexFile)) {
            checked(server.setOrder(static_cast<int>(i) + 1));
            return;
        }
    }
    missingIndex(server, indexFile);
}

bool seekKey(tables::TableServer& server, std::string_view key)
{
    if (server.order() == 0) missingIndex(server, firstIndexFile(server));
    checked(server.seek(key));
    return server.found() && !server.eof();
}

std::string missingLink(std::string_view name)
{
    return "Data Set: " + text::trimRight(name) + " DO NOT Exist in LINK!";
}

std::string missingDispersalSet(int category, std::string_view severities, std::string_view table)
{
    return "Data Set for Disp. Cat.: " + std::to_string(category) + " and " + std::string(severities) +
           " Severity Cat. DO NOT Exist in " + std::string(table) + "!";
}

std::string missingReleaseSet(std::string_view group, std::string_view severities)
{
    return "Data Set for Group: " + text::trimRight(group) + " and " + std::string(severities) +
           " Severity Cat. DO NOT Exist in RFRAC!";
}

std::string missingEconomicSet(std::string_view set, std::string_view severities)
{
    return "Data Set FOR " + text::trimRight(set) + " and " + std::string(severities) +
           " Severity Categories DO NOT Exist in ECONOMIC!";
}

bool seekName(tables::TableServer& server, std::string_view name, int width, std::string_view rest)
{
    if (server.order() == 0) missingIndex(server, firstIndexFile(server));
    const std::string trimmed = text::unpadded(name);
    if (text::trimLeft(trimmed).empty() || static_cast<int>(trimmed.size()) > width) return false;
    if (seekKey(server, text::padRight(trimmed, width) + std::string(rest))) return true;
    // The index keys the name as its record stores it, which another xBase
    // program may have padded with NUL bytes, as the windows show it either way.
    if (static_cast<int>(trimmed.size()) == width) return false;
    return seekKey(server,
                   trimmed + std::string(static_cast<size_t>(width) - trimmed.size(), '\0') + std::string(rest));
}

std::string stored(const tables::TableServer& server, std::string_view symbol)
{
    return text::blankPadded(server.getString(symbol));
}

std::string value(const tables::TableServer& server, std::string_view symbol)
{
    return text::trimRight(stored(server, symbol));
}

bool filled(const tables::TableServer& server, std::string_view symbol)
{
    return !text::trim(stored(server, symbol)).empty();
}

int number(const tables::TableServer& server, std::string_view symbol)
{
    // Blank is 0, as in every xBase program. Anything else would be read as 0
    // or as its first digits: the stars another program writes for a number
    // too wide for the field, a letter typed for a digit.
    const std::string field = stored(server, symbol);
    const std::optional<double> n = text::trim(field).empty() ? 0.0 : numbers::exact(field);
    if (!n || *n != std::floor(*n) || std::fabs(*n) > 1e9)
        refuseDeck(std::string(symbol) + " of " + sourceOf(server).where + " is NOT a Whole Number: \"" +
                   text::trim(field) + "\"!");
    return static_cast<int>(*n);
}

}  // namespace vldx::cases::generator
