/*
 * Keeps the quit request in one lock-free flag; relaxed order is enough because the flag publishes
 * no other data.
 */
#include "platform/QuitRequest.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<bool> quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from the console's control thread");

}  // namespace

void RequestQuit() { quitRequested.store(true, std::memory_order_relaxed); }

bool QuitRequested() { return quitRequested.load(std::memory_order_relaxed); }

}  // namespace platform
