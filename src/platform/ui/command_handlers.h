#pragma once
// The commands a window declares, by symbol. Menu items, tool-bar buttons and
// accelerator keys deliver a symbol; a window answers it only when it declares
// a handler of that name. Symbols are compared without regard to case.

#include <QString>
#include <functional>
#include <map>

namespace vldx::ui {

class CommandHandlers {
public:
    using Handler = std::function<void()>;

    void declare(const QString& symbol, Handler handler);
    bool declares(const QString& symbol) const;
    // Runs the handler; false when none is declared.
    bool run(const QString& symbol) const;

private:
    std::map<QString, Handler> handlers_;
};

}  // namespace vldx::ui
