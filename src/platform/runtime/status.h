#pragma once
// What every call that can fail returns, in every layer from the engine up.
// Nothing throws across a library's border; a failure names the file and the
// reason in words. Both types are nodiscard: a dropped status is how a damaged
// file passes for data.

#include <string>
#include <utility>
#include <variant>

namespace vldx {

enum class StatusCode {
    Ok,
    NotFound,         // a file, field or key that is not there
    IoError,          // the operating system refused a read or write
    Corrupt,          // a file whose bytes do not make a valid table or index
    InUse,            // held by another instance or process in a conflicting mode
    InvalidArgument,  // a value, field or key expression the engine refuses
    NoIndex,          // a seek with no order selected
    ReadOnly,         // a write through a read-only open
    Changed,          // a record changed by another instance or process since it was read
    Stopped,          // long work that the user stopped (see progress.h)
    Unsupported,      // a file of a kind this program does not keep: another program's UNIQUE, FOR or descending index
};

// The file is named in the file system's bytes; the reason is UTF-8 text.
class [[nodiscard]] Status {
public:
    Status() = default;
    static Status ok() { return {}; }
    static Status error(StatusCode code, std::string file, std::string reason)
    {
        Status s;
        s.code_ = code;
        s.file_ = std::move(file);
        s.reason_ = std::move(reason);
        return s;
    }

    bool isOk() const { return code_ == StatusCode::Ok; }
    bool failed() const { return !isOk(); }
    explicit operator bool() const { return isOk(); }
    StatusCode code() const { return code_; }
    const std::string& file() const { return file_; }
    const std::string& reason() const { return reason_; }
    // "clients.ntx: bad key length 0"; "" when ok.
    std::string toString() const
    {
        if (isOk()) return {};
        return file_.empty() ? reason_ : file_ + ": " + reason_;
    }

private:
    StatusCode code_ = StatusCode::Ok;
    std::string file_;
    std::string reason_;
};

// A value or the status that explains why there is none.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Status status) : v_(std::move(status)) {}

    bool isOk() const { return v_.index() == 0; }
    explicit operator bool() const { return isOk(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T& operator*() { return value(); }
    T* operator->() { return &value(); }
    Status status() const { return isOk() ? Status::ok() : std::get<1>(v_); }

private:
    std::variant<T, Status> v_;
};

}  // namespace vldx
