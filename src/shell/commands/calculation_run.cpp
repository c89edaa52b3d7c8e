#include "shell/commands/calculation_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime/current_directory.h"
#include "platform/runtime/files.h"
#include "platform/runtime/replacement.h"

namespace vldx::shell {
namespace {

constexpr const char* kCalculationTitle = "Calculation Error!";

Message failure(std::string text) { return {kCalculationTitle, std::move(text), BoxKind::Error}; }

// Every spelling of `name`: on a case-blind file system these were one file.
void eraseAllSpellings(const std::string& dir, std::string_view name)
{
    const std::string path = files::join(dir, name);
    while (files::erase(path)) {}
}

}  // namespace

const std::vector<std::string>& engineWorkFiles()
{
    static const std::vector<std::string> names = {
        "File1.DAT", "File4.DAT",  "File5.DAT",  "File6.DAT",  "File7.DAT",
        "File8.DAT", "File10.DAT", "File11.DAT", "File12.DAT",
    };
    return names;
}

std::string proposedOutputName(std::string_view deckPath)
{
    const std::string directory = files::directoryOf(deckPath);
    // ASCII letters only: the name is UTF-8 here, and upper-casing its bytes as
    // Windows-1252 would break its multi-byte characters.
    std::string name = files::fileNameOf(deckPath);
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    bool replaced = false;
    for (auto at = name.find(".INP"); at != std::string::npos; at = name.find(".INP", at + 4)) {
        name.replace(at, 4, ".OUT");
        replaced = true;
    }
    if (!replaced) name += ".OUT";
    return directory.empty() ? name : files::join(directory, name);
}

CalculationRun::CalculationRun(std::string programDir, process::ProcessLauncher& launcher)
    : programDir_(std::move(programDir)), launcher_(launcher)
{}

CalculationRun::~CalculationRun()
{
    if (claim_ >= 0) ::close(claim_);
}

bool CalculationRun::claimProgramDirectory()
{
    // One program directory holds one run's exchange files: a second run
    // would replace the deck and erase the output of the first while its
    // engine works. Held until this run's output is kept, and by the engine
    // and what it starts for as long as they run. A byte-range lock on a
    // file, as a share carries it to the other machines that use the
    // directory; a flock() there stays on one machine or fails.
    const std::string path = files::join(programDir_, kClaimFile);
    short type = F_WRLCK;
    claim_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (claim_ >= 0) {
        // Every analyst who runs here must be able to lock it, whatever
        // the umask of the one who made it; its content is not used.
        (void)::fchmod(claim_, 0666);
    } else if (errno == EACCES || errno == EPERM) {
        // Made so by another account: a read lock still keeps a run out that
        // holds the file, and keeps out one that comes while this one runs.
        type = F_RDLCK;
        claim_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (claim_ < 0) return true;  // the copy of the deck says what is wrong, if anything
    while (!files::lockWholeFile(claim_, type)) {
        if (errno == EAGAIN || errno == EACCES) return false;
        if (errno != EINTR) break;  // a file system without such locks
    }
    return true;
}

std::optional<CalculationRun::FileStamp> CalculationRun::stampOfOutput() const
{
    const auto path = files::findInDir(programDir_, kEngineOutput);
    struct stat info {};
    if (!path || ::stat(path->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, static_cast<long long>(info.st_size),
                     static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

std::optional<Message> CalculationRun::prepareWorkFiles(const std::string& deckPath)
{
    const std::string input = files::pathForCreate(programDir_, kEngineInput);
    switch (files::copyExact(deckPath, input)) {
    case files::CopyResult::Copied:
        break;
    case files::CopyResult::NotAFile:
        return failure("The input file is not a regular file: " + deckPath);
    case files::CopyResult::CannotRead:
        return failure("Can't read the input file: " + deckPath);
    case files::CopyResult::CannotWrite:
        return failure("Can't copy the input file to: " + input);
    }
    for (const std::string& name : engineWorkFiles()) eraseAllSpellings(programDir_, name);
    // A FILE4.DAT that could not be erased must not pass for this run's output.
    staleOutput_ = stampOfOutput();
    return std::nullopt;
}

std::optional<Message> CalculationRun::start(const std::string& deckPath)
{
    const auto engine = files::findInDir(programDir_, kEngineProgram);
    if (!engine) {
        return failure("Can't find the engine: " + files::join(programDir_, kEngineProgram));
    }
    if (!claimProgramDirectory()) return failure("A calculation is already running in: " + programDir_);
    if (auto refused = prepareWorkFiles(deckPath)) return refused;

    // The engine holds the claim too: killed, this program would otherwise
    // leave it writing in a directory that the next run takes for free.
    auto started = launcher_.startHolding(currentdir::absolute(*engine), {}, currentdir::absolute(programDir_), claim_);
    if (!started.process) return failure(started.error);
    engine_ = std::move(started.process);
    deckPath_ = deckPath;
    return std::nullopt;
}

bool CalculationRun::finished() { return engine_ == nullptr || engine_->finished(); }

void CalculationRun::wait()
{
    if (engine_) engine_->wait();
}

void CalculationRun::stop()
{
    if (!engine_ || engine_->finished()) return;
    stopped_ = true;
    engine_->kill();
    engine_->wait();
}

CalculationRun::Outcome CalculationRun::outcome() const
{
    if (!engine_) return {failure("The engine was not started."), {}};
    if (stopped_) return {Message{kCalculationTitle, "The calculation was stopped.", BoxKind::Warning}, {}};
    if (engine_->signalled()) {
        return {failure("The engine ended by signal " + std::to_string(engine_->signal()) + "."), {}};
    }
    if (engine_->exitCode() != 0) {
        return {failure("The engine ended with exit code " + std::to_string(engine_->exitCode()) + "."), {}};
    }
    const auto output = stampOfOutput();
    if (!output || output == staleOutput_) {
        return {failure("The engine wrote no " + std::string(kEngineOutput) + "."), {}};
    }
    return {std::nullopt, proposedOutputName(deckPath_)};
}

std::optional<Message> CalculationRun::saveOutput(const std::string& targetPath) const
{
    const auto found = files::findInDir(programDir_, kEngineOutput);
    const std::string source = found ? *found : files::join(programDir_, kEngineOutput);
    switch (found ? files::copyExact(source, targetPath) : files::CopyResult::CannotRead) {
    case files::CopyResult::Copied:
        return std::nullopt;
    case files::CopyResult::NotAFile:
        return failure("The engine's output is not a regular file: " + source);
    case files::CopyResult::CannotRead:
        return failure("Can't read the engine's output: " + source);
    case files::CopyResult::CannotWrite:
        break;
    }
    return failure("Can't copy " + std::string(kEngineOutput) + " to: " + targetPath);
}

bool CalculationRun::outputThere() const { return stampOfOutput().has_value(); }

}  // namespace vldx::shell
