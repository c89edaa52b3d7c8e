#pragma once
// Table contents are Windows-1252 bytes; the window layer shows Unicode. These
// two are the only crossings between them.

#include <QString>
#include <string>
#include <string_view>

namespace vldx::ui {

QString fromTable(std::string_view bytes);
std::string toTable(const QString& text);

}  // namespace vldx::ui
