#include "listing_painter.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <functional>

#include "listing.h"
#include "page_plan.h"
#include "platform/runtime/text.h"

namespace vldx::rrwrun {

namespace {

QString fromTable(const std::string& bytes) { return QString::fromStdString(text::cp1252ToUtf8(bytes)); }

QFont listingFont(double points, bool bold)
{
    QFont font;
    // Liberation Sans has Arial's metrics, so either one gives the same pages.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Everything measured once per device, so every page is cut the same way.
class Layout {
public:
    Layout(const Listing& listing, const QString& date, QPagedPaintDevice& device)
        : listing_(listing), date_(date), titleFont_(listingFont(14, true)), bodyFont_(listingFont(8, false)),
          headingFont_(listingFont(8, true)),
          area_(QPointF(0, 0), device.pageLayout().paintRectPixels(device.logicalDpiX()).size()), plan_({}, 0, 0, 1)
    {
        const QFontMetricsF title(titleFont_, &device), body(bodyFont_, &device), heading(headingFont_, &device);
        pad_ = body.averageCharWidth() * 1.5;
        rowHeight_ = body.height() * 1.3;
        titleHeight_ = title.height() * 1.2;
        subtitleHeight_ = body.height() * 1.8;
        headingHeight_ = rowHeight_ * 1.3;
        footerHeight_ = body.height() * 2.5;

        for (const ListingColumn& c : listing.columns) headings_.push_back(fromTable(c.heading));
        std::vector<double>& widths = widths_;
        for (const QString& h : headings_) widths.push_back(heading.horizontalAdvance(h));
        cells_.reserve(listing.rows.size());
        for (const auto& row : listing.rows) {
            std::vector<QString>& cells = cells_.emplace_back();
            for (size_t c = 0; c < row.size() && c < widths.size(); ++c) {
                cells.push_back(fromTable(row[c]));
                widths[c] = std::max(widths[c], body.horizontalAdvance(cells.back()));
            }
        }
        for (double& w : widths) w = std::min(w + pad_, area_.width());

        const double rowsRoom = area_.height() - titleHeight_ - subtitleHeight_ - headingHeight_ - footerHeight_;
        const int rowsPerPage = std::max(1, static_cast<int>(std::floor(rowsRoom / rowHeight_)));
        plan_ = PagePlan(widths_, area_.width(), static_cast<int>(cells_.size()), rowsPerPage);
        elide_ = [body](const QString& s, double width) { return body.elidedText(s, Qt::ElideRight, width); };
    }

    int pageCount() const { return plan_.pageCount(); }

    void paintPage(QPainter& p, int index) const
    {
        const PageSlice slice = plan_.page(index);
        double y = 0;
        p.setPen(Qt::black);
        p.setFont(titleFont_);
        p.drawText(QRectF(0, y, area_.width(), titleHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                   fromTable(listing_.title));
        y += titleHeight_;

        p.setFont(bodyFont_);
        QString source = QFile::decodeName(listing_.source.c_str());
        if (plan_.bandCount() > 1)
            source += QStringLiteral("  (fields %1-%2 of %3)")
                          .arg(slice.firstColumn + 1)
                          .arg(slice.endColumn)
                          .arg(headings_.size());
        const QRectF subtitle(0, y, area_.width(), subtitleHeight_);
        p.drawText(subtitle, Qt::AlignLeft | Qt::AlignTop, source);
        p.drawText(subtitle, Qt::AlignRight | Qt::AlignTop, date_);
        y += subtitleHeight_;

        double used = 0;
        for (int c = slice.firstColumn; c < slice.endColumn; ++c) used += widths_[static_cast<size_t>(c)];
        p.setFont(headingFont_);
        paintRow(p, slice, y, headingHeight_, [this](int c) { return headings_[static_cast<size_t>(c)]; });
        y += headingHeight_;
        p.drawLine(QPointF(0, y), QPointF(used, y));

        p.setFont(bodyFont_);
        if (cells_.empty())
            p.drawText(QRectF(pad_ / 2, y, area_.width(), rowHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("No records"));
        for (int r = slice.firstRow; r < slice.endRow; ++r, y += rowHeight_) {
            // Every other row shaded, so a wide row can be followed by eye.
            if (r % 2 == 1) p.fillRect(QRectF(0, y, used, rowHeight_), QColor(235, 235, 235));
            const std::vector<QString>& cells = cells_[static_cast<size_t>(r)];
            paintRow(p, slice, y, rowHeight_, [&cells](int c) {
                return static_cast<size_t>(c) < cells.size() ? cells[static_cast<size_t>(c)] : QString();
            });
        }

        p.drawText(QRectF(0, area_.height() - footerHeight_, area_.width(), footerHeight_),
                   Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Page %1 of %2").arg(index + 1).arg(pageCount()));
    }

private:
    template <class TextOf>
    void paintRow(QPainter& p, const PageSlice& slice, double y, double height, TextOf textOf) const
    {
        double x = 0;
        for (int c = slice.firstColumn; c < slice.endColumn; ++c) {
            const double width = widths_[static_cast<size_t>(c)];
            const QRectF cell(x + pad_ / 2, y, width - pad_, height);
            const Qt::Alignment align =
                (listing_.columns[static_cast<size_t>(c)].alignRight ? Qt::AlignRight : Qt::AlignLeft) |
                Qt::AlignVCenter;
            p.drawText(cell, align, elide_(textOf(c), cell.width()));
            x += width;
        }
    }

    const Listing& listing_;
    QString date_;
    QFont titleFont_, bodyFont_, headingFont_;
    QRectF area_;
    double pad_ = 0, rowHeight_ = 0, titleHeight_ = 0, subtitleHeight_ = 0, headingHeight_ = 0, footerHeight_ = 0;
    std::vector<QString> headings_;
    std::vector<std::vector<QString>> cells_;
    std::vector<double> widths_;
    PagePlan plan_;
    std::function<QString(const QString&, double)> elide_;
};

}  // namespace

QPageLayout defaultPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                       QPageLayout::Millimeter);
}

bool paintListing(const Listing& listing, const QString& date, QPagedPaintDevice& device, int firstPage, int lastPage)
{
    const Layout layout(listing, date, device);
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const int first = std::max(1, firstPage);
    const int last = lastPage <= 0 ? layout.pageCount() : std::min(lastPage, layout.pageCount());
    for (int page = first; page <= last; ++page) {
        if (page > first && !device.newPage()) return false;
        layout.paintPage(painter, page - 1);
    }
    return painter.end();
}

bool writePdf(const Listing& listing, const QString& date, const QString& path, const QPageLayout& layout)
{
    QPdfWriter writer(path);
    writer.setPageLayout(layout);
    writer.setResolution(600);
    writer.setTitle(fromTable(listing.title));
    writer.setCreator(QStringLiteral("rrwrun"));
    return paintListing(listing, date, writer);
}

}  // namespace vldx::rrwrun
