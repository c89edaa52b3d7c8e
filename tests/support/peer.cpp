/*
 * Runs a named test body as a separate process that is this same program: a PeerRegistration files
 * the body under its name, Peer starts the running image with the name in VLDX_PEER and two pipes
 * set at descriptors 3 and 4, and the child's runPeerIfAsked finds the body and runs it. The body
 * talks back through PeerIo on those descriptors, while the test reads and writes the other ends
 * through Peer. Numbers cross as raw bytes in this machine's order, which both ends share. Peer
 * kills and reaps the child when it goes.
 */
#include "support/peer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

extern char** environ;

namespace vldx::testing {
namespace {

// Where a peer finds its pipes, and how it learns which body to run.
constexpr int kToTest = 3;
constexpr int kFromTest = 4;
// A peer's own environment is rebuilt with just one entry that starts with this name, so a peer
// that starts a peer passes on the new name only.
constexpr const char* kPeerVariable = "VLDX_PEER";

std::map<std::string, PeerBody>& bodies()
{
    static std::map<std::string, PeerBody> registered;
    return registered;
}

// A descriptor above those the peer's pipes take, closed on exec.
int above(int fd)
{
    // Lifting the pipe ends to 10 or above keeps them off 3 and 4, so neither dup2 in the child
    // can overwrite an end that is still to be copied.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return moved;
}

bool writeAll(int fd, const void* bytes, std::size_t size)
{
    const auto* p = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int readOne(int fd)
{
    unsigned char c = 0;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n == 1) return c;
        // Only an interrupted read is tried again; end of file or another error gives -1.
        if (n < 0 && errno == EINTR) continue;
        return -1;
    }
}

}  // namespace

void stopForGood()
{
    ::signal(SIGHUP, SIG_IGN);
    // The loop stops the process again after any SIGCONT, so it stays until killed.
    for (;;) ::raise(SIGSTOP);
}

void PeerIo::sendByte(char c) { (void)writeAll(kToTest, &c, 1); }
void PeerIo::sendNumber(std::uint32_t value) { (void)writeAll(kToTest, &value, sizeof value); }
int PeerIo::readByte() { return readOne(kFromTest); }

PeerRegistration::PeerRegistration(const char* name, PeerBody body) { bodies()[name] = body; }

Peer::Peer(const std::string& name, const PeerArgs& args)
{
    int fromPeer[2];
    int toPeer[2];
    if (::pipe2(fromPeer, O_CLOEXEC) != 0) return;
    if (::pipe2(toPeer, O_CLOEXEC) != 0) {
        ::close(fromPeer[0]);
        ::close(fromPeer[1]);
        return;
    }
    // These copies close on exec; only the dup2 targets 3 and 4 reach the peer.
    for (int* fd : {&fromPeer[0], &fromPeer[1], &toPeer[0], &toPeer[1]}) *fd = above(*fd);
    // The running image itself rather than the file it was started from: a
    // build beside the tests may have replaced that file since, and a peer
    // must be this very program.
    const char* self = "/proc/self/exe";
    std::vector<std::string> words{program_invocation_name};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables{std::string(kPeerVariable) + "=" + name};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, kPeerVariable, std::strlen(kPeerVariable)) != 0) variables.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fromPeer[1], kToTest);
    posix_spawn_file_actions_adddup2(&actions, toPeer[0], kFromTest);
    // When the spawn fails, pid_ is -1 and the pipes are still kept. With no writer left, reads
    // give end of file at once.
    if (const int err = ::posix_spawn(&pid_, self, &actions, nullptr, argv.data(), envp.data()); err != 0) {
        pid_ = -1;
        std::fprintf(stderr, "cannot start peer %s: %s\n", name.c_str(), std::strerror(err));
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(fromPeer[1]);
    ::close(toPeer[0]);
    in_ = fromPeer[0];
    out_ = toPeer[1];
}

Peer::~Peer()
{
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        wait();
    }
    if (in_ >= 0) ::close(in_);
    closeInput();
}

int Peer::readByte() { return readOne(in_); }

bool Peer::readNumber(std::uint32_t* value)
{
    auto* p = reinterpret_cast<char*>(value);
    for (std::size_t got = 0; got < sizeof *value;) {
        const ssize_t n = ::read(in_, p + got, sizeof *value - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

void Peer::sendByte(char c) { (void)writeAll(out_, &c, 1); }

void Peer::closeInput()
{
    if (out_ >= 0) ::close(out_);
    out_ = -1;
}

void Peer::kill()
{
    if (pid_ > 0 && !reaped_) ::kill(pid_, SIGKILL);
}

bool Peer::finished()
{
    if (pid_ <= 0 || reaped_) return true;
    // WNOHANG returns 0 while the child runs, leaving reaped_ false.
    reaped_ = ::waitpid(pid_, &status_, WNOHANG) == pid_;
    return reaped_;
}

int Peer::wait()
{
    if (pid_ <= 0) return -1;
    while (!reaped_) {
        const pid_t got = ::waitpid(pid_, &status_, 0);
        // A failure other than EINTR also ends the loop, leaving status_ as it was.
        reaped_ = got == pid_ || (got < 0 && errno != EINTR);
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

int Peer::endingSignal()
{
    wait();
    return WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
}

int runPeerIfAsked(int argc, char** argv)
{
    const char* name = std::getenv(kPeerVariable);
    if (!name) return -1;
    const auto it = bodies().find(name);
    // A name with no registered body ends the peer with 127.
    if (it == bodies().end()) return 127;
    PeerIo io;
    return it->second(PeerArgs(argv + 1, argv + argc), io);
}

}  // namespace vldx::testing
