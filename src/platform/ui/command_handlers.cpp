#include "platform/ui/command_handlers.h"

namespace vldx::ui {

void CommandHandlers::declare(const QString& symbol, Handler handler)
{
    handlers_[symbol.toUpper()] = std::move(handler);
}

bool CommandHandlers::declares(const QString& symbol) const { return handlers_.count(symbol.toUpper()) != 0; }

bool CommandHandlers::run(const QString& symbol) const
{
    const auto it = handlers_.find(symbol.toUpper());
    if (it == handlers_.end()) return false;
    // A copy: the handler may close the window and with it this table.
    const Handler handler = it->second;
    handler();
    return true;
}

}  // namespace vldx::ui
