/*
 * Holds what the zip layer's reading and writing share: failures with their printed form, libzip
 * error codes turned into words, and the library object that carries the file-name hook, its on
 * switch and the progress hook. Each setter refuses a null library with NoLibrary and otherwise
 * only stores its value for later calls to read. The entry-name test lets extraction refuse a path
 * before anything touches the disk.
 */
#include "platform/archive/et5.h"

#include "platform/archive/et5_internal.h"

namespace vldx::archive {

std::string Et5Result::toString() const
{
    if (ok()) return {};
    // A failure with no file, as NoLibrary, prints its reason alone.
    return file.empty() ? reason : file + ": " + reason;
}

Et5Result et5Failure(Et5Code code, std::string file, std::string reason)
{
    return {code, std::move(file), std::move(reason), {}};
}

Et5Result et5NoLibrary() { return et5Failure(Et5Code::NoLibrary, {}, "the zip layer is not started"); }

std::string zipErrorText(int code, int systemError)
{
    zip_error_t error;
    // libzip's text belongs to the error object, so it is copied into the string before
    // zip_error_fini frees it.
    zip_error_init(&error);
    zip_error_set(&error, code, systemError);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string zipErrorText(zip_error_t* error) { return zip_error_strerror(error); }

void Et5Library::reportFile(const std::string& name) const
{
    // Nothing is told unless the switch is on and a hook is installed; the hook's return value is
    // dropped.
    if (printOn && hook) hook(Et5HookRecord{kEt5OperationZip, kEt5EventFileName, name});
}

void Et5LibraryDeleter::operator()(Et5Library* library) const { delete library; }
void Et5ArchiveDeleter::operator()(Et5Archive* archive) const { delete archive; }

void et5Init(Et5LibraryHandle& library) { library.reset(new Et5Library()); }

void et5ShutDown(Et5LibraryHandle& library) { library.reset(); }

Et5Result et5CPrintHook(Et5Library* library, Et5Hook hook)
{
    if (library == nullptr) return et5NoLibrary();
    library->hook = std::move(hook);
    return {};
}

Et5Result et5SetCPrint(Et5Library* library, bool on)
{
    if (library == nullptr) return et5NoLibrary();
    library->printOn = on;
    return {};
}

Et5Result et5SetProgress(Et5Library* library, Et5Progress progress)
{
    if (library == nullptr) return et5NoLibrary();
    library->progress = std::move(progress);
    return {};
}

bool isPlainEntryName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string_view::npos;
}

}  // namespace vldx::archive
