/*
 * Defines UserAction's members where ActionWaits is a complete type, so its unique_ptr can delete
 * it.
 */
#include "tables/user_action.h"

#include "xbase/file_locks.h"

namespace vldx::tables {

UserAction::UserAction() : waits_(std::make_unique<xbase::ActionWaits>()) {}

UserAction::~UserAction() = default;

}  // namespace vldx::tables
