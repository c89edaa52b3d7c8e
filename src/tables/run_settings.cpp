#include "tables/run_settings.h"

#include <atomic>

namespace vldx::tables {
namespace {
// Deleted-record hiding starts on: the application runs with it on from start-up
// to exit, and a tool or test that forgets to switch it gets the same view.
std::atomic<bool> g_deletedHidden{true};
std::atomic<bool> g_exclusive{false};
}  // namespace

void setDeletedHidden(bool on) { g_deletedHidden = on; }
bool deletedHidden() { return g_deletedHidden; }
void setExclusive(bool on) { g_exclusive = on; }
bool exclusive() { return g_exclusive; }

}  // namespace vldx::tables
