#pragma once
// While alive, the test program's standard input is a pipe that holds `typed`
// and stays open with nobody writing more, as a terminal or a launcher that
// keeps the program's input open would give it: a child that inherited it
// would read `typed`, and then wait for more.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vldx::testing {

class OpenInput {
public:
    explicit OpenInput(const std::string& typed)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) std::abort();
        if (::write(ends[1], typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) std::abort();
        saved_ = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
        if (::dup2(ends[0], STDIN_FILENO) < 0) std::abort();
        ::close(ends[0]);
        writer_ = ends[1];
    }
    ~OpenInput()
    {
        if (saved_ >= 0) {
            ::dup2(saved_, STDIN_FILENO);
            ::close(saved_);
        } else {
            ::close(STDIN_FILENO);
        }
        ::close(writer_);
    }
    OpenInput(const OpenInput&) = delete;
    OpenInput& operator=(const OpenInput&) = delete;

private:
    int saved_ = -1;
    int writer_ = -1;
};

}  // namespace vldx::testing
