#pragma once
// Where the generator gets its table servers. The default opens them by class
// name through the table search path; tests point it at fixture directories
// the same way, or replace it.

#include <functional>
#include <memory>
#include <string_view>

#include "tables/table_server.h"

namespace vldx::cases::generator {

struct DataSource {
    using Opener = std::function<Result<std::unique_ptr<tables::TableServer>>(std::string_view className)>;
    // A refused index opens the table, so that the run stops on it as on a
    // failed read (lookup.h), which drops every line read before.
    Opener open = [](std::string_view className) {
        return tables::openServer(className, {.recordOrderIfRefused = true});
    };
};

}  // namespace vldx::cases::generator
