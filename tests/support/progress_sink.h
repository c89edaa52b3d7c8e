#pragma once
// Stands in for the user before long work: hears every progress call, and
// asks the work to stop at the one given.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/runtime/progress.h"

namespace vldx::testing {

struct ProgressSink : Progress {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
    std::size_t stopAt = 0;  // 0: never
    bool advance(std::uint64_t done, std::uint64_t total) override
    {
        calls.emplace_back(done, total);
        return calls.size() != stopAt;
    }
};

}  // namespace vldx::testing
