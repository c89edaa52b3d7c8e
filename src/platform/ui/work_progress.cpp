#include "platform/ui/work_progress.h"

#include <QProgressBar>
#include <QProgressDialog>
#include <algorithm>

namespace vldx::ui {

namespace {
// The bar's steps; and how often the box is brought up to date, so that work
// that reports every record spends its time on the records.
constexpr int kSteps = 1000;
constexpr qint64 kEveryMs = 50;
}  // namespace

WorkProgress::WorkProgress(QWidget* owner, const QString& title, Label label)
    : scope_(owner), busy_(owner),
      box_(std::make_unique<QProgressDialog>(QString(), QStringLiteral("Stop"), 0, kSteps, owner)),
      label_(std::move(label))
{
    box_->setWindowTitle(title);
    box_->setObjectName(QStringLiteral("WORKPROGRESS"));
    box_->setWindowModality(Qt::ApplicationModal);
    // The box comes with the work's first report, beside the busy pointer:
    // long work shows at once what it does and how to stop it.
    box_->setMinimumDuration(0);
    box_->setAutoClose(false);
    box_->setAutoReset(false);
    // The box goes with the window the work is for, and the work stops.
    if (ChildWindow* window = scope_.window())
        QObject::connect(window, &ChildWindow::closed, box_.get(), &QProgressDialog::cancel);
}

WorkProgress::~WorkProgress() = default;

bool WorkProgress::advance(std::uint64_t done, std::uint64_t total)
{
    if (box_->wasCanceled() || scope_.windowEnded()) stopped_ = true;
    if (stopped_) return false;
    if (shown_.isValid() && shown_.elapsed() < kEveryMs && done < total) return true;
    if (!boxUp_ && total != 0 && done >= total) return true;  // done before the box was needed
    shown_.start();
    box_->setLabelText(label_(done, total));
    if (bar_ && total > 0) {
        const auto span = static_cast<std::uint64_t>(bar_->maximum() - bar_->minimum());
        bar_->setValue(bar_->minimum() + static_cast<int>(span * std::min(done, total) / total));
    }
    // Once up, the box lets the windows repaint and takes the Stop button.
    box_->setValue(total == 0 ? 0 : static_cast<int>(done * kSteps / total));
    // setValue() runs the events of a modal box: a Stop or the window's end
    // among them hid it, and it must not come back.
    if (box_->wasCanceled() || scope_.windowEnded()) {
        stopped_ = true;
        return false;
    }
    if (!box_->isVisible()) box_->show();
    if (!boxUp_) {
        boxUp_ = true;
        busy_.renew();
    }
    repaintWindows();
    if (box_->wasCanceled() || scope_.windowEnded()) stopped_ = true;
    return !stopped_;
}

}  // namespace vldx::ui
