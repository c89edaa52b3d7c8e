#pragma once
// Another process of this test program, started afresh (spawned, not
// forked), that runs one body registered by name and talks to the test over
// two pipes: a test meets what another program meets, since no table, lock,
// cache or file state of the test's process comes along with it.
//
//   VLDX_PEER(ChangeName)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo& io) { ...; return 0; }
//   vldx::testing::Peer peer("ChangeName", {path, "2"});
//   EXPECT_EQ(peer.wait(), 0);

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vldx::testing {

using PeerArgs = std::vector<std::string>;

// The peer's side of the pipes.
class PeerIo {
public:
    void sendByte(char c);
    void sendNumber(std::uint32_t value);
    // One byte from the test; -1 when it closed its end (or went).
    int readByte();
};

using PeerBody = int (*)(const PeerArgs& args, PeerIo& io);

// Stops the peer, as someone who stops a program does, until the test kills
// it. It stays stopped when its process group loses the last member whose
// parent lies outside it (the shell that started the run exits): the kernel
// then sends the group's stopped members SIGHUP and SIGCONT, which would end
// a hold in the middle of the test that counts on it.
[[noreturn]] void stopForGood();

// Makes `body` a peer under `name`; see VLDX_PEER.
struct PeerRegistration {
    PeerRegistration(const char* name, PeerBody body);
};

#define VLDX_PEER(name)                                                                                                \
    int name##Peer(const ::vldx::testing::PeerArgs&, ::vldx::testing::PeerIo&);                                        \
    const ::vldx::testing::PeerRegistration name##PeerRegistration(#name, &name##Peer);                                \
    int name##Peer

// The test's side: a running peer. Going out of scope kills one still running.
class Peer {
public:
    Peer(const std::string& name, const PeerArgs& args = {});
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // One byte from the peer; -1 when it closed its end (or went).
    int readByte();
    // One number from the peer; false when it went first.
    bool readNumber(std::uint32_t* value);
    void sendByte(char c);
    // The peer's readByte() then gives -1.
    void closeInput();
    void kill();
    // Whether it ended; never waits.
    bool finished();
    // Its exit code; -1 when a signal ended it.
    int wait();
    // The signal that ended it; 0 when it exited.
    int endingSignal();

private:
    pid_t pid_ = -1;
    int in_ = -1;   // from the peer
    int out_ = -1;  // to the peer
    bool reaped_ = false;
    int status_ = 0;
};

// In a process started as a peer, runs its body on the arguments after the
// program's name and gives its exit code; -1 in any other process. The test
// program's main asks first.
int runPeerIfAsked(int argc, char** argv);

}  // namespace vldx::testing
