/*
 * Paints the 32 by 32 program icon into a pixmap: an outlined disc, three pie-shaped blades and a
 * two-ring hub, in predefined colours, then wraps it in a QIcon.
 */
#include "shell/vldx_icon.h"

#include <QPainter>
#include <QPixmap>

#include "platform/ui/window_style.h"

namespace vldx::shell {

QIcon vldxIcon()
{
    using vldx::ui::style::predefinedColour;
    QPixmap pixmap(32, 32);
    pixmap.fill(predefinedColour(15));
    QPainter p(&pixmap);
    p.setPen(predefinedColour(0));
    p.setBrush(predefinedColour(14));
    p.drawEllipse(QRect(2, 2, 27, 27));
    // Three blades of the radiation trefoil around a small hub.
    p.setBrush(predefinedColour(0));
    p.setPen(Qt::NoPen);
    // Qt takes angles in sixteenths of a degree, so each blade spans 60 degrees, with 60-degree
    // gaps between them.
    for (int start : {30, 150, 270}) p.drawPie(QRect(5, 5, 22, 22), start * 16, 60 * 16);
    p.setBrush(predefinedColour(14));
    p.drawEllipse(QRect(12, 12, 8, 8));
    p.setBrush(predefinedColour(0));
    p.drawEllipse(QRect(14, 14, 4, 4));
    // Ends painting before the pixmap is copied into the icon.
    p.end();
    return QIcon(pixmap);
}

}  // namespace vldx::shell
