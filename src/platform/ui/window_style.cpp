/*
 * Maps the font names and colour numbers of window templates to what this desktop has: a family is
 * chosen by what is installed, then fonts are built from it and text colours are applied to
 * widgets.
 */
#include "platform/ui/window_style.h"

#include <QFontDatabase>
#include <QPalette>
#include <QWidget>
#include <array>

namespace vldx::ui::style {

QString installedFamily(const QString& templateFamily)
{
    static const QString liberation = QStringLiteral("Liberation Sans");
    const QString name = templateFamily.trimmed();
    // Each of these five names, in any letter case, becomes Liberation Sans when that family is
    // installed.
    const bool knownSans = name.compare(QLatin1String("MS Shell Dlg"), Qt::CaseInsensitive) == 0 ||
                           name.compare(QLatin1String("MS Shell Dlg 2"), Qt::CaseInsensitive) == 0 ||
                           name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ||
                           name.compare(QLatin1String("Microsoft Sans Serif"), Qt::CaseInsensitive) == 0 ||
                           name.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0;
    if (knownSans && QFontDatabase::families().contains(liberation)) return liberation;
    // Any other name, or a known one when Liberation Sans is absent, is kept if installed; e.g.
    // "Arial" with Arial installed but no Liberation Sans stays "Arial". Otherwise the desktop's
    // general font is used.
    if (QFontDatabase::families().contains(name)) return name;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont font(const QString& templateFamily, double points, bool bold, bool italic)
{
    QFont f(installedFamily(templateFamily));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QFont dialogFont() { return font(QStringLiteral("MS Shell Dlg"), 8); }

QColor predefinedColour(int number)
{
    static const std::array<QColor, 16> colours = {
        QColor(0, 0, 0),       QColor(0, 0, 128),   QColor(0, 128, 0),   QColor(0, 128, 128),
        QColor(128, 0, 0),     QColor(128, 0, 128), QColor(128, 128, 0), QColor(192, 192, 192),
        QColor(128, 128, 128), QColor(0, 0, 255),   QColor(0, 255, 0),   QColor(0, 255, 255),
        QColor(255, 0, 0),     QColor(255, 0, 255), QColor(255, 255, 0), QColor(255, 255, 255)};
    // A number outside 0 to 15 falls back to entry 0, black; e.g. 16 and -1 both give black.
    if (number < 0 || number >= static_cast<int>(colours.size())) return colours[0];
    return colours[static_cast<std::size_t>(number)];
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    // WindowText, Text and ButtonText are all set so that labels, edits and buttons alike take the
    // colour; the other palette roles keep the widget's own.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

}  // namespace vldx::ui::style
