#pragma once
// What the zip layer's files share; not part of its interface.

#include <zip.h>

#include <string>

#include "platform/archive/et5.h"

namespace vldx::archive {

struct Et5Library {
    Et5Hook hook;
    bool printOn = false;
    Et5Progress progress;

    // Tells the hook that `name` is about to be compressed, when it is switched on.
    void reportFile(const std::string& name) const;
};

struct Et5Archive {
    zip_t* zip = nullptr;
    std::string path;

    ~Et5Archive()
    {
        if (zip != nullptr) zip_discard(zip);  // opened read-only: nothing to write back
    }
};

Et5Result et5Failure(Et5Code code, std::string file, std::string reason);
Et5Result et5NoLibrary();
// The reason libzip gives for `code` (and the system error it carries).
std::string zipErrorText(int code, int systemError = 0);
std::string zipErrorText(zip_error_t* error);

}  // namespace vldx::archive
