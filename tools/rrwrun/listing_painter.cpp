#include "listing_painter.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "listing.h"
#include "page_plan.h"
#include "platform/runtime/replacement.h"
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

// QPdfWriter goes on past a write that fails: each write goes through the
// replacement, which keeps the first failure for writePdf to find.
class ReplacementDevice : public QIODevice {
public:
    explicit ReplacementDevice(files::Replacement& out) : out_(out) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        return out_.write({data, static_cast<std::size_t>(size)}) ? size : -1;
    }

private:
    files::Replacement& out_;
};

QFont bodyFont() { return listingFont(8, false); }
QFont headingFont() { return listingFont(8, true); }

// Metrics at 1200 dots per inch, fine enough that rounding does not show,
// turned into points.
constexpr double kMeasureDpi = 1200;
constexpr double kMeasureToPoints = 72.0 / kMeasureDpi;

QImage measuringDevice()
{
    QImage image(1, 1, QImage::Format_Mono);
    const int dotsPerMeter = static_cast<int>(std::lround(kMeasureDpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

Status stopped(const Listing& listing)
{
    return Status::error(StatusCode::Stopped, listing.source, "the listing was stopped");
}

// The pages in points, measured on the one measuring device whatever device
// they are painted on: a device's own metrics round otherwise at each
// resolution, and the preview would show other pages than the printer or the
// PDF file gets. A page's content is painted at the device's scale.
class Layout {
public:
    Layout(const Listing& listing, const ListingMeasure& measure, const QString& date, const QPageLayout& page)
        : listing_(listing), date_(date), titleFont_(listingFont(14, true)), bodyFont_(bodyFont()),
          headingFont_(headingFont()), area_(QPointF(0, 0), page.paintRect(QPageLayout::Point).size()),
          plan_({}, 0, 0, 1)
    {
        const QImage device = measuringDevice();
        const QFontMetricsF title(titleFont_, &device), body(bodyFont_, &device), heading(headingFont_, &device);
        pad_ = body.averageCharWidth() * 1.5 * kMeasureToPoints;
        rowHeight_ = body.height() * 1.3 * kMeasureToPoints;
        titleHeight_ = title.height() * 1.2 * kMeasureToPoints;
        subtitleHeight_ = body.height() * 1.8 * kMeasureToPoints;
        headingHeight_ = rowHeight_ * 1.3;
        footerHeight_ = body.height() * 2.5 * kMeasureToPoints;

        const std::vector<double>& widest = measure.widestPoints();
        for (std::size_t c = 0; c < listing.columns.size(); ++c) {
            headings_.push_back(fromTable(listing.columns[c].heading));
            // A little room for a device whose glyphs come out a shade wider,
            // and for the rounding of a name that sets its column's width.
            const double values = c < widest.size() ? widest[c] * 1.02 : 0;
            const double named = heading.horizontalAdvance(headings_.back()) * kMeasureToPoints * 1.02;
            widths_.push_back(std::min(std::max(named, values) + pad_, area_.width()));
        }

        const double rowsRoom = area_.height() - titleHeight_ - subtitleHeight_ - headingHeight_ - footerHeight_;
        rowsPerPage_ = std::max(1, static_cast<int>(std::floor(rowsRoom / rowHeight_)));
        plan_ = PagePlan(widths_, area_.width(), static_cast<int>(listing.rowCount()), rowsPerPage_);
        elideBody_ = [body](const QString& s, double points) {
            return body.elidedText(s, Qt::ElideRight, points / kMeasureToPoints);
        };
        elideHeading_ = [heading](const QString& s, double points) {
            return heading.elidedText(s, Qt::ElideRight, points / kMeasureToPoints);
        };
    }

    int pageCount() const { return plan_.pageCount(); }

    // The rows of page `index`, as the listing holds them now.
    Status readPage(int index, Listing& listing, std::vector<ListingRow>& rows) const
    {
        const PageSlice slice = plan_.page(index);
        return listing.rows(static_cast<std::size_t>(slice.firstRow),
                            static_cast<std::size_t>(slice.endRow - slice.firstRow), rows);
    }

    // Paints page `index` with the rows readPage() read; `dpi` is the device's, in both directions.
    void paintPage(QPainter& p, QSizeF dpi, int index, const std::vector<ListingRow>& rows) const
    {
        const PageSlice slice = plan_.page(index);
        const Scale at{dpi.width() / 72.0, dpi.height() / 72.0};
        double y = 0;
        p.setPen(Qt::black);
        p.setFont(titleFont_);
        p.drawText(at(0, y, area_.width(), titleHeight_), Qt::AlignLeft | Qt::AlignVCenter, fromTable(listing_.title));
        y += titleHeight_;

        p.setFont(bodyFont_);
        QString source = QFile::decodeName(listing_.source.c_str());
        if (plan_.bandCount() > 1)
            source += QStringLiteral("  (fields %1-%2 of %3)")
                          .arg(slice.firstColumn + 1)
                          .arg(slice.endColumn)
                          .arg(headings_.size());
        const QRectF subtitle = at(0, y, area_.width(), subtitleHeight_);
        p.drawText(subtitle, Qt::AlignLeft | Qt::AlignTop, source);
        p.drawText(subtitle, Qt::AlignRight | Qt::AlignTop, date_);
        y += subtitleHeight_;

        double used = 0;
        for (int c = slice.firstColumn; c < slice.endColumn; ++c) used += widths_[static_cast<size_t>(c)];
        p.setFont(headingFont_);
        paintRow(p, at, slice, y, headingHeight_, elideHeading_,
                 [this](int c) { return headings_[static_cast<size_t>(c)]; });
        y += headingHeight_;
        p.drawLine(at.point(0, y), at.point(used, y));

        p.setFont(bodyFont_);
        if (listing_.rowCount() == 0)
            p.drawText(at(pad_ / 2, y, area_.width(), rowHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("No records"));
        for (std::size_t i = 0; i < rows.size(); ++i, y += rowHeight_) {
            // Every other row shaded, so a wide row can be followed by eye.
            if ((slice.firstRow + static_cast<int>(i)) % 2 == 1)
                p.fillRect(at(0, y, used, rowHeight_), QColor(235, 235, 235));
            const ListingRow& row = rows[i];
            paintRow(p, at, slice, y, rowHeight_, elideBody_, [&row](int c) {
                return static_cast<size_t>(c) < row.size() ? fromTable(row[static_cast<size_t>(c)]) : QString();
            });
        }

        p.drawText(at(0, area_.height() - footerHeight_, area_.width(), footerHeight_),
                   Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Page %1 of %2").arg(index + 1).arg(pageCount()));
    }

private:
    using Elide = std::function<QString(const QString&, double)>;

    // Points to the device's pixels.
    struct Scale {
        double x, y;
        QRectF operator()(double left, double top, double width, double height) const
        {
            return {left * x, top * y, width * x, height * y};
        }
        QPointF point(double left, double top) const { return {left * x, top * y}; }
    };

    template <class TextOf>
    void paintRow(QPainter& p, const Scale& at, const PageSlice& slice, double y, double height, const Elide& elide,
                  TextOf textOf) const
    {
        double x = 0;
        for (int c = slice.firstColumn; c < slice.endColumn; ++c) {
            const double width = widths_[static_cast<size_t>(c)];
            const Qt::Alignment align =
                (listing_.columns[static_cast<size_t>(c)].alignRight ? Qt::AlignRight : Qt::AlignLeft) |
                Qt::AlignVCenter;
            p.drawText(at(x + pad_ / 2, y, width - pad_, height), align, elide(textOf(c), width - pad_));
            x += width;
        }
    }

    const Listing& listing_;
    QString date_;
    QFont titleFont_, bodyFont_, headingFont_;
    QRectF area_;  // in points, as every length here
    double pad_ = 0, rowHeight_ = 0, titleHeight_ = 0, subtitleHeight_ = 0, headingHeight_ = 0, footerHeight_ = 0;
    int rowsPerPage_ = 1;
    std::vector<QString> headings_;
    std::vector<double> widths_;
    PagePlan plan_;
    // Cuts a text to a width in points, in the font it is drawn in.
    Elide elideBody_, elideHeading_;
};

}  // namespace

QPageLayout defaultPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                       QPageLayout::Millimeter);
}

ListingMeasure::ListingMeasure(const Listing& listing) : widest_(listing.columns.size(), 0.0)
{
    const QImage device = measuringDevice();
    const QFontMetricsF body(bodyFont(), &device);
    // A value's width is the sum of its letters' advances: measuring each
    // value of a long table would cost more than reading it.
    for (int b = 0; b < 256; ++b)
        advance_[static_cast<std::size_t>(b)] =
            body.horizontalAdvance(fromTable(std::string(1, static_cast<char>(b)))) * kMeasureToPoints;
}

void ListingMeasure::take(const ListingRow& row)
{
    for (std::size_t c = 0; c < row.size() && c < widest_.size(); ++c) {
        double width = 0;
        for (const char ch : row[c]) width += advance_[static_cast<unsigned char>(ch)];
        widest_[c] = std::max(widest_[c], width);
    }
}

Status measureListing(Listing& listing, ListingMeasure& measure, Progress* progress)
{
    return listing.scan([&measure](const ListingRow& row) { measure.take(row); }, progress);
}

int pageCount(const Listing& listing, const ListingMeasure& measure, const QPageLayout& page)
{
    return Layout(listing, measure, QString(), page).pageCount();
}

Status paintListing(Listing& listing, const ListingMeasure& measure, const QString& date, QPagedPaintDevice& device,
                    int firstPage, int lastPage, Progress* progress)
{
    const Layout layout(listing, measure, date, device.pageLayout());
    const QSizeF dpi(device.logicalDpiX(), device.logicalDpiY());
    // The device is its owner's to name.
    const auto cannotPaint = [] {
        return Status::error(StatusCode::IoError, std::string(), "the listing cannot be drawn on its device");
    };
    const int first = std::max(1, firstPage);
    const int last = lastPage <= 0 ? layout.pageCount() : std::min(lastPage, layout.pageCount());
    const std::uint64_t pages =
        last < first ? 0 : static_cast<std::uint64_t>(last) - static_cast<std::uint64_t>(first) + 1;
    QPainter painter;
    std::vector<ListingRow> rows;
    for (int page = first; page <= last; ++page) {
        if (progress &&
            !progress->advance(static_cast<std::uint64_t>(page) - static_cast<std::uint64_t>(first), pages)) {
            if (painter.isActive()) painter.end();
            return stopped(listing);
        }
        // A page is begun only once all its rows are read: one that cannot
        // be read is told, not shown short or blank.
        if (Status st = layout.readPage(page - 1, listing, rows); !st) {
            if (painter.isActive()) painter.end();
            return st;
        }
        if (!painter.isActive() ? !painter.begin(&device) : !device.newPage()) return cannotPaint();
        layout.paintPage(painter, dpi, page - 1, rows);
    }
    // No page asked for leaves the device begun and ended, as with pages.
    if (!painter.isActive() && !painter.begin(&device)) return cannotPaint();
    if (!painter.end()) return cannotPaint();
    if (progress) (void)progress->advance(pages, pages);
    return Status::ok();
}

Status writePdf(Listing& listing, const ListingMeasure& measure, const QString& date, const std::string& target,
                const QPageLayout& layout, Progress* progress)
{
    files::Replacement replacement(target);
    if (!replacement.ok()) return Status::error(StatusCode::IoError, target, std::strerror(replacement.error()));
    Status painted;
    {
        // The writer lets go of the file before it is put in place or removed.
        ReplacementDevice device(replacement);
        QPdfWriter writer(&device);
        writer.setPageLayout(layout);
        writer.setResolution(600);
        writer.setTitle(fromTable(listing.title));
        writer.setCreator(QStringLiteral("rrwrun"));
        painted = paintListing(listing, measure, date, writer, 1, 0, progress);
    }
    // A read of the table or index that failed is told as itself, not as
    // the file's, which was only begun.
    if (!painted)
        return painted.file().empty() ? Status::error(StatusCode::IoError, target, painted.reason()) : painted;
    if (!replacement.commit()) return Status::error(StatusCode::IoError, target, std::strerror(replacement.error()));
    return Status::ok();
}

std::string pdfFailure(const Status& written, const std::string& path)
{
    if (!pdfNotWritten(written, path)) return written.toString();
    return "cannot write the PDF file " + path + ": " + written.reason();
}

}  // namespace vldx::rrwrun
