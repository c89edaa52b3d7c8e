#pragma once
// The shell started as the program starts: from the sandbox's program folder,
// whose PATH.DBF names the sandbox's database as the stored directory.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/runtime/current_directory.h"
#include "shell/vldx_shell_window.h"
#include "support/example_sandbox.h"
#include "support/table_servers.h"
#include "tables/registry.h"
#include "tables/table_server.h"
#include "xbase/table.h"

namespace vldx::testing {

inline std::unique_ptr<shell::VldxShellWindow> startShellIn(const ExampleSandbox& sandbox)
{
    const std::string pathTable = sandbox.program() + "PATH.DBF";
    EXPECT_TRUE(xbase::Table::create(pathTable, tables::findTable("WHATPATH")->layout()));
    {
        tables::ServerOptions options;
        options.file = pathTable;
        auto settings = serverOf("WHATPATH", options);
        EXPECT_TRUE(settings->append());
        EXPECT_TRUE(settings->putString("DBFPATH", sandbox.database()));
        EXPECT_TRUE(settings->close());
    }
    const std::string before = currentdir::get();
    currentdir::change(sandbox.program());
    auto shell = std::make_unique<shell::VldxShellWindow>(shell::VldxShellWindow::Startup::ReadSettings);
    currentdir::change(before);
    return shell;
}

}  // namespace vldx::testing
