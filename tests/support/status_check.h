#pragma once
// A status a test expects to be ok, in places where a statement cannot go
// (the parts of a for loop, a lambda's single expression).

#include <gtest/gtest.h>

#include "platform/runtime/status.h"

namespace vldx::testing {

inline void expectOk(const Status& status) { EXPECT_TRUE(status.isOk()) << status.toString(); }

}  // namespace vldx::testing
