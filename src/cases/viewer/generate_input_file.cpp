#include "cases/viewer/generate_input_file.h"

#include "cases/generator/case_temp.h"
#include "cases/viewer/inp_data_browser.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"
#include "shell/vldx_shell_window.h"

namespace vldx::cases {

namespace {

// The warning after which the window shows the fallback percentages.
const char* const kFallbackTitle = "Inconsistency in Pasquill Database!";

int boxType(generator::NoticeKind kind)
{
  return kind == generator::NoticeKind::Error ? ui::ErrorBox : ui::WarningBox;
}

}  // namespace

InpDataBrowser* generateInputFile(shell::VldxShellWindow& shell, const CaseState& state,
                                  const ShowFallbackPercent& showFallbackPercent, QWidget* caseWindow)
{
  QWidget* owner = caseWindow ? caseWindow : &shell;
  generator::GenerationRun run;
  {
    const ui::BusyPointer busy(owner);
    run = generator::generateIntoCaseTemp(state);
  }

  bool percentShown = !run.fallbackPercent.has_value();
  auto showPercent = [&] {
    if (percentShown) return;
    percentShown = true;
    if (showFallbackPercent) showFallbackPercent(*run.fallbackPercent);
  };
  for (const generator::Notice& notice : run.notices) {
    // Texts carry names from the tables, in the tables' encoding.
    ui::userDialogs().messageBox(owner, ui::fromTable(notice.title), ui::fromTable(notice.text),
                                 boxType(notice.kind));
    if (notice.title == kFallbackTitle) showPercent();
  }
  showPercent();
  if (!run.openViewer) return nullptr;

  auto* viewer = new InpDataBrowser(&shell);
  if (!viewer->status().isOk()) {
    ui::userDialogs().messageBox(owner, QStringLiteral("Database Error!"),
                                 QString::fromStdString("The File: CASETEMP can NOT be opened! (" +
                                                        viewer->status().toString() + ")"),
                                 ui::ErrorBox);
    delete viewer;
    return nullptr;
  }
  viewer->setup();
  shell.addChildWindow(viewer);
  return viewer;
}

}  // namespace vldx::cases
