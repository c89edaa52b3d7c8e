/*
 * Builds what a table failure shows. isDamagedIndex picks out a Corrupt status on an .NTX file,
 * reindexAdvice adds the Reindex line only then, and databaseErrorText joins lead, status text,
 * tail and advice.
 */
#include "tables/database_error.h"

#include "platform/runtime/text.h"

namespace vldx::tables {

bool isDamagedIndex(const Status& status)
{
    if (status.code() != StatusCode::Corrupt) return false;
    // Uppercasing makes ".ntx" and ".Ntx" match, and the size test keeps compare off names shorter
    // than four characters.
    const std::string file = text::upper1252(status.file());
    return file.size() >= 4 && file.compare(file.size() - 4, 4, ".NTX") == 0;
}

std::string reindexAdvice(const Status& status)
{
    return isDamagedIndex(status) ? "\nThe index file is damaged: run Reindex All Files (menu: System) to rebuild it."
                                  : std::string();
}

std::string databaseErrorText(const Status& status, std::string_view lead, std::string_view tail)
{
    return std::string(lead) + status.toString() + std::string(tail) + reindexAdvice(status);
}

}  // namespace vldx::tables
