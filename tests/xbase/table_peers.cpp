// What other processes of this program do in the engine's tests, each
// started afresh as a peer (support/peer.h).
//
// Script TABLE STEP...: one open table, driven step by step; the first step
// that fails ends the peer with its status code as exit code (a kill point
// reached: FaultyFiles::kStopped). The steps:
//   open | open:exclusive | open:readonly   (again: the earlier instance stays open)
//   index:NAME   goto:N   put:FIELD=TEXT   num:FIELD=NUMBER   append   delete
//   commit   close   lockfile   stop:N (the process stops before its N-th
//   change of a file from here on)   stopwrite:END (before its first write
//   to a file whose name ends so)   say:C (sends C)   recno (sends the record number)
//   code:STEP (sends the status code of STEP rather than ending on it)
//   wait (for a byte from the test, or its end)   pause (until killed)
//   sigstop   await:PATH (until the file exists)
//   lockrange:FILE:START:LENGTH (a lock of ours on bytes of a file beside the table)
//   buildstop:NAME:EXPRESSION (an index build that says 'h' and stops within)
//   patience:MS (every wait for a lock from here on ends within MS of this step)

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/faulty_files.h"
#include "support/peer.h"
#include "xbase/file_locks.h"
#include "xbase/table.h"

namespace vldx::xbase {
namespace {

using vldx::testing::FaultyFiles;
using vldx::testing::PeerArgs;
using vldx::testing::PeerIo;

FaultyFiles peerFiles;

struct ScriptState {
    std::string path;
    std::optional<LockWait> patience;  // before the tables: it bounds their closing too
    std::vector<std::unique_ptr<Table>> tables;
    Table* at() { return tables.empty() ? nullptr : tables.back().get(); }
};

Status step(ScriptState& s, const std::string& word, PeerIo& io)
{
    const std::size_t colon = word.find(':');
    const std::string verb = word.substr(0, colon);
    const std::string arg = colon == std::string::npos ? "" : word.substr(colon + 1);
    const auto noTable = [] { return Status::error(StatusCode::InvalidArgument, "", "no table open"); };
    if (verb == "open") {
        OpenOptions options{.shared = arg != "exclusive", .readOnly = arg == "readonly", .files = &peerFiles};
        auto table = Table::open(s.path, options);
        if (!table) return table.status();
        s.tables.push_back(std::move(*table));
        return Status::ok();
    }
    if (verb == "stop") {
        peerFiles.stopBefore(std::stol(arg));
        return Status::ok();
    }
    if (verb == "stopwrite") {
        // Before the first write to a file whose name ends in `arg`.
        peerFiles.decide = [arg](const FaultyFiles::Call& c) {
            const bool ends =
                c.path.size() >= arg.size() && c.path.compare(c.path.size() - arg.size(), arg.size(), arg) == 0;
            return FaultyFiles::Fault{.stop = ends && c.kind == FaultyFiles::Kind::Write};
        };
        return Status::ok();
    }
    if (verb == "say") {
        io.sendByte(arg.empty() ? '.' : arg[0]);
        return Status::ok();
    }
    if (verb == "code") {
        io.sendByte(static_cast<char>(step(s, arg, io).code()));
        return Status::ok();
    }
    if (verb == "wait") {
        (void)io.readByte();
        return Status::ok();
    }
    if (verb == "pause") {
        for (;;) ::pause();
    }
    if (verb == "sigstop") vldx::testing::stopForGood();
    if (verb == "lockrange") {
        // FILE:START:LENGTH, FILE beside the table: as another process of ours holds it.
        const std::size_t second = arg.find(':');
        const std::size_t third = arg.find(':', second + 1);
        const std::string file = std::filesystem::path(s.path).parent_path() / arg.substr(0, second);
        const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);  // held until the end
        const LockSpan lock{std::stoll(arg.substr(second + 1, third - second - 1)), std::stoll(arg.substr(third + 1))};
        if (fd < 0 || !lockRange(fd, lock, LockMode::Write, std::chrono::milliseconds(0)))
            return Status::error(StatusCode::InUse, file, "cannot lock");
        return Status::ok();
    }
    if (verb == "patience") {
        s.patience.emplace(std::chrono::milliseconds(std::stol(arg)));
        return Status::ok();
    }
    if (verb == "await") {
        while (!std::filesystem::exists(arg)) ::usleep(100);
        return Status::ok();
    }
    Table* t = s.at();
    if (!t) return noTable();
    if (verb == "index") return t->attachIndex(arg);
    if (verb == "goto") return t->goTo(static_cast<std::uint32_t>(std::stoul(arg)));
    if (verb == "put" || verb == "num") {
        const std::size_t eq = arg.find('=');
        const int field = std::stoi(arg.substr(0, eq));
        const std::string value = arg.substr(eq + 1);
        return verb == "put" ? t->putString(field, value) : t->putNumber(field, std::stod(value));
    }
    if (verb == "append") return t->append();
    if (verb == "delete") return t->deleteRecord();
    if (verb == "commit") return t->commit();
    if (verb == "lockfile") return t->lockFile();
    if (verb == "buildstop") {
        // NAME:EXPRESSION, stopped within the build, after saying 'h'.
        const std::size_t at = arg.find(':');
        struct StopWithin : Progress {
            PeerIo& io;
            explicit StopWithin(PeerIo& to) : io(to) {}
            bool advance(std::uint64_t, std::uint64_t) override
            {
                io.sendByte('h');
                vldx::testing::stopForGood();
            }
        } stop(io);
        return t->createIndex(arg.substr(0, at), arg.substr(at + 1), &stop);
    }
    if (verb == "recno") {
        io.sendNumber(t->recNo());
        return Status::ok();
    }
    if (verb == "close") {
        const Status closed = t->close();
        s.tables.pop_back();
        return closed;
    }
    return Status::error(StatusCode::InvalidArgument, word, "no such step");
}

}  // namespace

VLDX_PEER(Script)(const PeerArgs& args, PeerIo& io)
{
    ScriptState state{args.at(0), {}, {}};
    for (std::size_t i = 1; i < args.size(); ++i)
        if (const Status s = step(state, args[i], io); !s) return static_cast<int>(s.code());
    return 0;
}

}  // namespace vldx::xbase
