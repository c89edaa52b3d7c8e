#pragma once
// Long work that runs inside a handler: the busy pointer at once, and a box
// with a bar and a Stop button over the window from the work's first report
// on (unless the work is done by then), kept current as the work advances,
// the windows repainting. While the box is up only it takes the user's input,
// so that nothing else starts meanwhile; the pointer stays busy over the
// windows beneath it. The work stops as at Stop when the window it works
// for ends, which is kept until then (a ModalScope).

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/runtime/progress.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/child_window.h"

class QProgressBar;
class QProgressDialog;
class QWidget;

namespace vldx::ui {

class WorkProgress : public Progress {
public:
    // What the box says of `done` units of `total`.
    using Label = std::function<QString(std::uint64_t done, std::uint64_t total)>;
    WorkProgress(QWidget* owner, const QString& title, Label label);
    ~WorkProgress() override;

    bool advance(std::uint64_t done, std::uint64_t total) override;
    bool stopped() const { return stopped_; }
    // A bar of the window the work runs in, kept at the box's share of the
    // whole in its own range; it must outlive this.
    void showAlsoOn(QProgressBar* bar) { bar_ = bar; }

private:
    ModalScope scope_;
    BusyPointer busy_;
    std::unique_ptr<QProgressDialog> box_;
    Label label_;
    QElapsedTimer shown_;
    QProgressBar* bar_ = nullptr;
    bool stopped_ = false;
    bool boxUp_ = false;
};

}  // namespace vldx::ui
