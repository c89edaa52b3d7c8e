#pragma once
// What long work tells of itself while it goes, and how it hears that the
// user wants it stopped. The work calls advance() now and then with what it
// has done of the whole; an answer of false asks it to stop, and it then
// leaves nothing half made behind and ends with a Stopped status.

#include <cstdint>

namespace vldx {

class Progress {
public:
    virtual ~Progress() = default;
    // `done` units of `total` (0 while the whole is not known); false: stop.
    virtual bool advance(std::uint64_t done, std::uint64_t total) = 0;
};

}  // namespace vldx
