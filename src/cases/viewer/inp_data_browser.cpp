#include "cases/viewer/inp_data_browser.h"

#include <QFile>
#include <QFontDatabase>
#include <QVBoxLayout>
#include <filesystem>

#include "bridge/database_error.h"
#include "bridge/database_error_box.h"
#include "bridge/field_spec_binding.h"
#include "bridge/table_record_cursor.h"
#include "cases/deck_files/inp_file.h"
#include "platform/runtime/current_directory.h"
#include "platform/runtime/files.h"
#include "platform/ui/browse_view.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"
#include "shell/run_globals.h"
#include "shell/vldx_shell_menu.h"
#include "tables/registry.h"
#include "tables/table_server.h"

namespace vldx::cases {

namespace {

const char* const kTextField = "TEXTFLD";

ui::BrowseColumn deckColumn()
{
    const QString caption = QStringLiteral("Kelmoth input data:");
    if (const tables::FieldSpec* spec = tables::findFieldSpec("CASETEMP_TEXTFLD"))
        return bridge::columnOf(*spec, kTextField, caption, 98);
    return {kTextField, caption, 98, {}};
}

// A relative name is taken in the input/output directory, where the dialog
// started, rather than in the process's working directory.
std::string savePath(const QString& chosen)
{
    const std::string name = QFile::encodeName(chosen).toStdString();
    if (name.empty() || name.front() == '/' || shell::ioDirectory().empty()) return name;
    return shell::ioDirectory() + name;
}

}  // namespace

Message deckWrittenMeanwhile()
{
    return {std::string(bridge::kDatabaseErrorTitle),
            "The File: CASETEMP was written by another user meanwhile! Generate the Inputfile again.", BoxKind::Error};
}

InpDataBrowser::InpDataBrowser(QWidget* owner) : ui::ChildWindow(owner)
{
    setObjectName(QStringLiteral("INPDATABROWSER"));
    setWindowTitle(QStringLiteral("Case result"));
    setAccessibleName(QStringLiteral("Case result"));
    setChildMenu(new shell::VldxChildMenu);

    auto* content = new QWidget;
    ui::FormBuilder form(content);
    form.setFormSize(381, 195);
    auto* subForm = new QWidget(content);
    subForm->setObjectName(QStringLiteral("INPDATASUB_FORM"));
    subForm->setAccessibleName(QStringLiteral("DataWindow Caption"));
    auto* outer = new QVBoxLayout(content);
    const int margin = ui::dialogunits::toPixelsX(6);
    outer->setContentsMargins(margin, ui::dialogunits::toPixelsY(6), margin, margin);
    outer->addWidget(subForm);
    auto* inner = new QVBoxLayout(subForm);
    inner->setContentsMargins(0, 0, 0, 0);

    // CASETEMP is shared: the viewer's open instance is what an exclusive open
    // by the next generation runs into.
    if (auto opened = tables::openServer("CASETEMP"))
        server_ = std::move(opened.value());
    else
        failure_ = opened.status();
    if (server_) {
        cursor_ = std::make_unique<bridge::TableRecordCursor>(*server_);
        view_ = new ui::BrowseView(*cursor_, {deckColumn()}, subForm);
        view_->setObjectName(QStringLiteral("TEXTFLD"));
        view_->setAccessibleName(windowTitle());
        // The deck is in fixed columns, which line up only in a fixed-pitch font.
        view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        inner->addWidget(view_);
        bridge::reportBrowseFailures(this, *view_);
    }
    setForm(content);

    ui::declareBrowseMoves(commands(), [this] { return openView(); });
    commands().declare(QStringLiteral("INPFILEBUTTON"), [this] { inpFileButton(); });

    connect(this, &ui::ChildWindow::closed, this, [this] { releaseCaseTemp(); });
}

InpDataBrowser::~InpDataBrowser() { releaseCaseTemp(); }

const Status& InpDataBrowser::status() const { return server_ ? server_->status() : failure_; }

void InpDataBrowser::releaseCaseTemp()
{
    if (view_) {
        // The view must not read from a table that is gone.
        view_->release();
        view_->hide();
    }
    // The viewer only reads: closing has no change to lose.
    if (server_ && server_->isOpen()) (void)server_->close();
}

ui::BrowseView* InpDataBrowser::openView() const { return server_ && server_->isOpen() ? view_ : nullptr; }

InpDataBrowser* InpDataBrowser::setup()
{
    if (ui::BrowseView* v = openView()) {
        v->goTop();
        if (auto lines = deckLines()) shownDeck_ = std::move(lines.value());
    }
    setupMenu();
    return this;
}

void InpDataBrowser::setupMenu()
{
    using namespace shell::menuid;
    for (int id : {kCut, kCopy, kPaste, kClear, kNew, kOpen, kCopyRecord, kDelete, kPrintRecords})
        childMenu()->disableItem(id);
    // Save Case is the viewer's one command of its own; without the tool bar
    // its button would be out of sight.
    enableToolBar(true);
}

void InpDataBrowser::receiveBroadcastMessage(const QString& symbol)
{
    if (view_ && server_->isOpen() && ui::namesSymbol(symbol, QStringLiteral("INPDATA"))) view_->refresh();
}

Result<std::vector<std::string>> InpDataBrowser::deckLines()
{
    if (!server_ || !server_->isOpen()) return std::vector<std::string>();
    const std::uint32_t shown = server_->recNo();
    auto lines = tables::fieldLines(*server_, kTextField);
    if (!lines) return lines;
    if (Status back = server_->goTo(shown); !back) return back;
    return lines;
}

void InpDataBrowser::inpFileButton()
{
    // The application's current directory follows the decks, saved or not:
    // the next dialog that starts there finds them.
    currentdir::change(shell::ioDirectory());
    ui::UserDialogs& dialogs = ui::userDialogs();
    const QString chosen = dialogs.saveFile(this, QString(), QFile::decodeName(shell::ioDirectory().c_str()),
                                            QString::fromLatin1(deckfiles::kPresetName), QStringLiteral("*.INP"));
    if (chosen.isEmpty()) return;
    const std::string path = savePath(chosen);
    if (deckfiles::isPresetOnly(path)) {
        ui::showMessage(this, {"", deckfiles::kNameNeeded, BoxKind::Error});
        return;
    }
    if (deckfiles::isHiddenName(path)) {
        ui::showMessage(this,
                        {"Save Case",
                         QStringLiteral("The name %1 begins with \".\", which hides the file. Enter a name without it!")
                             .arg(QFile::decodeName(files::fileNameOf(path).c_str()))
                             .toStdString(),
                         BoxKind::Error});
        return;
    }
    // The dialog has asked about the name it returned; a name that only now
    // gets its extension may still hit a file of its own.
    const std::string target = deckfiles::inpFileName(path);
    std::error_code ec;
    if (target != path && std::filesystem::exists(target, ec) &&
        ui::showMessage(this, {"Save Case", "The File: " + target + " already exists! Do You want to overwrite it?",
                               BoxKind::YesNo}) != ui::AnswerYes)
        return;
    // Part of a deck would pass for all of it: nothing is written then.
    auto lines = deckLines();
    if (!bridge::databaseOk(this, lines.status())) return;
    if (shownDeck_ && *lines != *shownDeck_) {
        ui::showMessage(this, deckWrittenMeanwhile());
        return;
    }
    if (Status saved = deckfiles::saveInpFile(*lines, target); !saved)
        ui::showMessage(this,
                        {"", "The File: " + target + " can NOT be written! (" + saved.reason() + ")", BoxKind::Error});
}

}  // namespace vldx::cases
