#pragma once
// One thing a user does (a click, a key, a window closed): the table calls it
// makes wait for locks ten seconds in all between them, not ten each, so
// that a command meeting several busy tables still answers in that time.

#include <memory>

namespace vldx::xbase {
class ActionWaits;
}

namespace vldx::tables {

class UserAction {
public:
    UserAction();
    ~UserAction();
    UserAction(const UserAction&) = delete;
    UserAction& operator=(const UserAction&) = delete;

private:
    std::unique_ptr<xbase::ActionWaits> waits_;
};

}  // namespace vldx::tables
