#pragma once
// Table contents are Windows-1252 bytes; the window layer shows Unicode. These
// two are the only crossings between them.

#include <QString>
#include <string>
#include <string_view>

namespace vldx::ui {

QString fromTable(std::string_view bytes);
std::string toTable(const QString& text);

// A field's stored bytes as a window shows them: a number without the blanks
// before it, any text without its padding, which another xBase program may
// write as NUL bytes instead of blanks.
QString shownField(std::string_view stored, bool numeric);

// The program's own texts and the reasons of a status, which are UTF-8.
QString fromUtf8(std::string_view text);

}  // namespace vldx::ui
