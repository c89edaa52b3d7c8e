#pragma once
// "&Perform Calculation": hands an input deck to the outside engine in the
// program directory, runs it, and keeps its FILE4.DAT under a name the user
// confirms. The window layer owns the dialogs and the busy dialog:
//
//   open dialog in the input/output directory -> start(deck)
//   busy dialog polling finished(), its stop button calling stop()
//   outcome() -> save dialog proposing outcome().proposedOutput -> saveOutput(name)
//
// Every failure comes back as a Message for the window layer to show.

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/message.h"
#include "platform/runtime/process.h"

namespace vldx::shell {

inline constexpr std::string_view kEngineProgram = "VLX2KM4.EXE";
inline constexpr std::string_view kEngineInput = "File2.DAT";
inline constexpr std::string_view kEngineOutput = "FILE4.DAT";
// Ours, beside them: a run holds it locked, so that no second run, from this
// or another machine, takes the directory while it lasts. Its content is not used.
inline constexpr std::string_view kClaimFile = ".calculation-claim";

// The engine's old work files, erased before every start, in this order.
const std::vector<std::string>& engineWorkFiles();

// The save dialog's proposal for a deck: the deck's directory as it is, its
// file name with its ASCII letters in upper case and every ".INP" made ".OUT",
// or ".OUT" appended when the name holds no ".INP", so the deck itself is
// never proposed.
std::string proposedOutputName(std::string_view deckPath);

class CalculationRun {
public:
    // `programDir`: where the engine, File2.DAT and its work files live.
    explicit CalculationRun(std::string programDir, process::ProcessLauncher& launcher = process::launcher());
    ~CalculationRun();  // an engine still running is left to end by itself, holding the directory
    CalculationRun(const CalculationRun&) = delete;
    CalculationRun& operator=(const CalculationRun&) = delete;

    // Copies the deck to File2.DAT, erases the work files and starts the
    // engine. Nothing when the engine runs; else why it did not start, also
    // when another run, of this or another copy of the program, here or on
    // another machine sharing the directory, still holds the program directory.
    // REQUIRES: called once.
    std::optional<Message> start(const std::string& deckPath);

    bool finished();  // never blocks; true when no engine was started
    void wait();      // blocks until the engine has ended
    void stop();      // ends the engine at once; the run then counts as stopped

    struct Outcome {
        std::optional<Message> failure;  // a failed, stopped or output-less run
        std::string proposedOutput;      // for the save dialog, when there is no failure
    };
    // REQUIRES: start() succeeded and finished() is true.
    Outcome outcome() const;

    // Copies the engine's FILE4.DAT to `targetPath`; nothing on success.
    // REQUIRES: outcome() without failure.
    std::optional<Message> saveOutput(const std::string& targetPath) const;
    // Whether FILE4.DAT is still there to be saved: gone, no name takes it.
    bool outputThere() const;

private:
    // What identifies a FILE4.DAT left over from before the start, if any.
    struct FileStamp {
        dev_t device = 0;
        ino_t inode = 0;
        long long size = 0;
        long long mtimeNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    std::optional<FileStamp> stampOfOutput() const;
    std::optional<Message> prepareWorkFiles(const std::string& deckPath);
    bool claimProgramDirectory();

    std::string programDir_;
    process::ProcessLauncher& launcher_;
    std::unique_ptr<process::RunningProcess> engine_;
    std::string deckPath_;
    std::optional<FileStamp> staleOutput_;
    bool stopped_ = false;
    int claim_ = -1;  // the claim file, locked for this run until its end
};

}  // namespace vldx::shell
