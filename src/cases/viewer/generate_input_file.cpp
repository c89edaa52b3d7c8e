#include "cases/viewer/generate_input_file.h"

#include "cases/generator/case_temp.h"
#include "cases/viewer/inp_data_browser.h"
#include "platform/runtime/text.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"
#include "shell/vldx_shell_window.h"
#include "tables/database_error.h"

namespace vldx::cases {

namespace {

// The warning after which the window shows the fallback percentages.
const char* const kFallbackTitle = "Inconsistency in Pasquill Database!";

// Notices carry names from the tables, in the tables' encoding.
Message messageOf(const generator::Notice& notice)
{
  return {text::cp1252ToUtf8(notice.title), text::cp1252ToUtf8(notice.text),
          notice.kind == generator::NoticeKind::Error ? BoxKind::Error : BoxKind::Warning};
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
    ui::showMessage(owner, messageOf(notice));
    if (notice.title == kFallbackTitle) showPercent();
  }
  showPercent();
  if (!run.openViewer) return nullptr;

  auto* viewer = new InpDataBrowser(&shell);
  if (!viewer->status().isOk()) {
    ui::userDialogs().messageBox(owner, QString::fromUtf8(tables::kDatabaseErrorTitle),
                                 QString::fromStdString("The File: CASETEMP can NOT be opened! (" +
                                                        viewer->status().toString() + ")" +
                                                        tables::reindexAdvice(viewer->status())),
                                 ui::ErrorBox);
    delete viewer;
    return nullptr;
  }
  viewer->setup();
  shell.addChildWindow(viewer);
  return viewer;
}

}  // namespace vldx::cases
