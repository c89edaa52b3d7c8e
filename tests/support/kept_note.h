#pragma once
// A work note that cannot be removed, as in a folder that lets files be
// written but not removed: look() keeps the first note of `prefix` that
// appears in the folder under a second name, and putBack() brings it back
// once the work has ended and removed it.

#include <filesystem>
#include <string>

namespace vldx::testing {

class KeptNote {
public:
    KeptNote(std::filesystem::path folder, std::string prefix)
        : folder_(std::move(folder)), prefix_(std::move(prefix)), kept_(folder_ / "kept-note")
    {}

    // Called from a file hook, at each call the work makes.
    void look()
    {
        if (!note_.empty()) return;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            if (entry.path().filename().string().starts_with(prefix_)) {
                note_ = entry.path();
                std::filesystem::create_hard_link(note_, kept_);
                return;
            }
    }
    bool seen() const { return !note_.empty(); }
    const std::filesystem::path& note() const { return note_; }
    void putBack() const { std::filesystem::rename(kept_, note_); }

private:
    std::filesystem::path folder_;
    std::string prefix_;
    std::filesystem::path kept_;
    std::filesystem::path note_;
};

}  // namespace vldx::testing
