// The package picker while another program of the DBFNTX family changes the
// package table, which it tells this program nothing of.

#include <gtest/gtest.h>

#include "case_windows_fixture.h"
#include "platform/runtime/process.h"

namespace vldx::cases {
namespace {

using PickersBesideOthersTest = testing::CaseWindowsFixture;

// The picker still shows the name it read; Select takes the record as it is
// now: a renamed package by its new name, a deleted one not at all, with a word.
TEST_F(PickersBesideOthersTest, SelectTakesThePackageAsAnotherProgramLeftIt)
{
    struct Case {
        const char* name;
        const char* package;
        std::vector<std::string> command;  // after the record number
        QStringList listed;
        bool told;
    };
    const std::vector<Case> cases = {
        {"renamed", "AM241DRUMS", {"change", "", "1", "AM241NEW"}, {"AM241NEW    "}, false},
        {"deleted", "CO60SOURCE", {"delete", ""}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell_->closeAllChildren();
        dialogs_.clear();
        CaseNewWindow* w = openNew();
        NamePicker* picker = openPicker(new NamePicker(*shell_, NamePicker::Package));
        goToName(*picker, "PACKAGE", c.package);
        std::vector<std::string> args{picker->server().path()};
        for (const std::string& index : picker->server().attachedIndexes()) args.insert(args.end(), {"-i", index});
        args.insert(args.end(), c.command.begin(), c.command.end());
        args[args.size() - c.command.size() + 1] = std::to_string(picker->server().recNo());
        ASSERT_TRUE(process::PosixLauncher().run(VLDX_OTHER_PROGRAM, args, db.database()).ok());

        click(picker, "OKBUTTON");
        EXPECT_EQ(items(w, "PACKAGELISTBOX"), c.listed);
        EXPECT_EQ(boxes().size(), c.told ? 1u : 0u);
    }
}

}  // namespace
}  // namespace vldx::cases
