#pragma once
// A time limit for one case of a test: a case that does not end within it
// ends the whole test program with a message naming the case, so that a hang
// fails the test instead of blocking the run.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace vldx::testing {

class Deadline {
public:
    Deadline(std::string what, std::chrono::milliseconds limit)
        : what_(std::move(what)), watcher_([this, limit] { watch(limit); })
    {}
    ~Deadline()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        watcher_.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    void watch(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (ended_.wait_for(lock, limit, [this] { return done_; })) return;
        std::fprintf(stderr, "%s did not end within %lld ms\n", what_.c_str(), static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(1);
    }

    std::string what_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watcher_;  // last: it starts once the rest is there
};

}  // namespace vldx::testing
