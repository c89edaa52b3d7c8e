#include "platform/ui/work_progress.h"

#include <QProgressDialog>

namespace vldx::ui {

namespace {
// The bar's steps; and how often the box is brought up to date, so that work
// that reports every record spends its time on the records.
constexpr int kSteps = 1000;
constexpr qint64 kEveryMs = 50;
}  // namespace

WorkProgress::WorkProgress(QWidget* owner, const QString& title, Label label)
    : busy_(owner), box_(std::make_unique<QProgressDialog>(QString(), QStringLiteral("Stop"), 0, kSteps, owner)),
      label_(std::move(label))
{
    box_->setWindowTitle(title);
    box_->setObjectName(QStringLiteral("WORKPROGRESS"));
    box_->setWindowModality(Qt::ApplicationModal);
    box_->setMinimumDuration(400);
    box_->setAutoClose(false);
    box_->setAutoReset(false);
    shown_.start();
}

WorkProgress::~WorkProgress() = default;

bool WorkProgress::advance(std::uint64_t done, std::uint64_t total)
{
    if (box_->wasCanceled()) stopped_ = true;
    if (stopped_) return false;
    if (shown_.isValid() && shown_.elapsed() < kEveryMs && done < total) return true;
    shown_.restart();
    box_->setLabelText(label_(done, total));
    // The box comes up by itself once the work has gone on for a moment, and
    // then lets the windows repaint and takes the Stop button.
    box_->setValue(total == 0 ? 0 : static_cast<int>(done * kSteps / total));
    repaintWindows();
    if (box_->wasCanceled()) stopped_ = true;
    return !stopped_;
}

}  // namespace vldx::ui
