#include "tables/run_settings.h"

#include <atomic>

namespace vldx::tables {
namespace {
// Deleted-record hiding starts on: the application runs with it on from start-up
// to exit, and a tool or test that forgets to switch it gets the same view.
std::atomic<bool> g_deletedHidden{true};
std::atomic<xbase::FileAccess*> g_files{nullptr};
}  // namespace

void setDeletedHidden(bool on) { g_deletedHidden = on; }
bool deletedHidden() { return g_deletedHidden; }
void setFileAccess(xbase::FileAccess* files) { g_files = files; }
xbase::FileAccess* fileAccess() { return g_files; }

}  // namespace vldx::tables
