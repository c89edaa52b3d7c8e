#pragma once
// The state of one table that every instance of it in this process shares:
// the table file and, above it, the record unit that keeps the index files
// attached by any instance in step with it. The unit drives the file; the
// file knows nothing of the unit.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/runtime/status.h"
#include "xbase/file_io.h"
#include "xbase/record_unit.h"
#include "xbase/shared_file.h"

namespace vldx::xbase {

class SharedTable {
public:
    // The state of the table that `instanceFd` has open, made on first use,
    // when its reads and changes go through `files`; `exclusive` for an
    // exclusive open, which no other instance shares.
    static Result<std::shared_ptr<SharedTable>> acquire(const std::string& path, int instanceFd, FileAccess& files,
                                                        bool exclusive);
    ~SharedTable();
    SharedTable(const SharedTable&) = delete;
    SharedTable& operator=(const SharedTable&) = delete;

    SharedFile& file() { return file_; }
    RecordUnit& unit() { return unit_; }

    // The first refusal of one of the table's indexes that any instance of
    // this process met, at an attach or at a move or seek; ok while none.
    // Every instance refuses each change and each read in an index order with
    // it, since a change would leave that index further behind its table,
    // until the index is rebuilt (indexRebuilt) or the last instance goes.
    const Status& indexRefusal() const { return refusal_; }
    // Keeps `why` unless a refusal is kept already.
    void refuseIndex(const Status& why);
    // The index file `path` was built anew: a refusal of it ends.
    void indexRebuilt(const std::string& path);

private:
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    SharedTable(const std::string& path, FileAccess& files, Key key) : file_(path, files), key_(key) {}

    SharedFile file_;
    // After the file, so that it goes first, while the file is still at hand.
    RecordUnit unit_{file_};
    Key key_;  // device and inode
    Status refusal_;
};

// Whether `status` refuses an index: Corrupt, naming an index file.
bool refusesIndex(const Status& status);

}  // namespace vldx::xbase
