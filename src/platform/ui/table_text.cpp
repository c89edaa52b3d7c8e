/*
 * Converts between the tables' Windows-1252 bytes and Qt's Unicode strings by way of UTF-8, and
 * strips a stored field's padding before it is shown.
 */
#include "platform/ui/table_text.h"

#include "platform/runtime/text.h"

namespace vldx::ui {

QString fromTable(std::string_view bytes) { return QString::fromStdString(vldx::text::cp1252ToUtf8(bytes)); }

std::string toTable(const QString& text) { return vldx::text::utf8ToCp1252(text.toStdString()); }

QString shownField(std::string_view stored, bool numeric)
{
    // The padding is cut from the stored bytes first; the conversion then runs on what remains.
    return fromTable(numeric ? vldx::text::unpaddedNumber(stored) : vldx::text::unpadded(stored));
}

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace vldx::ui
