#pragma once
// Fonts and colours that the window templates name, mapped to what this
// desktop has. The template fonts are metric-compatible with Liberation Sans,
// which the set-up installs; a font that is missing falls back to the desktop's
// sans-serif face at the same size.

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace vldx::ui::style {

// The installed family that stands in for a template font family.
QString installedFamily(const QString& templateFamily);
QFont font(const QString& templateFamily, double points, bool bold = false, bool italic = false);
// The 8-point "MS Shell Dlg" that every template uses.
QFont dialogFont();

// The predefined text colours by number, in the sixteen-colour order
// black, blue, green, cyan, red, magenta, brown, light grey, then the bright ones.
QColor predefinedColour(int number);
void setTextColour(QWidget* widget, const QColor& colour);

}  // namespace vldx::ui::style
