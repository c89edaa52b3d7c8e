#pragma once
// The server of a known table class, open or not: for a test that looks at
// what the code under test wrote, or holds a table to see the code refused.

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "tables/table_server.h"

namespace vldx::testing {

// A refused index leaves it open in record order, for reading only.
inline std::unique_ptr<tables::TableServer> serverOf(std::string_view className, tables::ServerOptions options = {})
{
    options.recordOrderIfRefused = true;
    auto made = tables::makeServer(className, options);
    EXPECT_TRUE(made) << made.status().toString();
    return made ? std::move(made.value()) : nullptr;
}

}  // namespace vldx::testing
