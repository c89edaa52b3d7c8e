#pragma once
// A launcher for tests: it starts nothing, records every request and answers
// with outcomes the test sets, per program or for all.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/process.h"

namespace vldx::process {

struct LaunchCall {
    std::string program;
    std::vector<std::string> args;
    std::string workingDir;
    bool detached = false;
};

struct Outcome {
    bool starts = true;
    std::string error;  // the start failure reported when !starts
    int exitCode = 0;
    bool crashes = false;  // ends by signal `signal` instead of exiting
    int signal = 11;

    static Outcome exits(int code)
    {
        Outcome o;
        o.exitCode = code;
        return o;
    }
    static Outcome failsToStart(std::string why)
    {
        Outcome o;
        o.starts = false;
        o.error = std::move(why);
        return o;
    }
    static Outcome crashesWith(int signal)
    {
        Outcome o;
        o.crashes = true;
        o.signal = signal;
        return o;
    }
};

class RecordingLauncher : public ProcessLauncher {
public:
    void setOutcome(Outcome outcome) { default_ = std::move(outcome); }
    void setOutcome(const std::string& program, Outcome outcome) { perProgram_[program] = std::move(outcome); }
    // Runs at each request that starts, before it is answered: lets a test act
    // as the program would, e.g. write the files it produces.
    void onLaunch(std::function<void(const LaunchCall&)> action) { action_ = std::move(action); }

    const std::vector<LaunchCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

    StartResult start(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workingDir) override;
    LaunchResult startDetached(const std::string& program, const std::vector<std::string>& args,
                               const std::string& workingDir) override;

private:
    const Outcome& outcomeFor(const std::string& program) const;
    const Outcome& record(LaunchCall call);

    Outcome default_;
    std::map<std::string, Outcome> perProgram_;
    std::function<void(const LaunchCall&)> action_;
    std::vector<LaunchCall> calls_;
};

}  // namespace vldx::process
