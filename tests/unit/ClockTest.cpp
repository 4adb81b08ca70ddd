/*
 * Swaps the tick source for a driven counter, then restores the real one.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"

TEST(Clock, DrivenSourceReplacesAndRestores) {
  uint32_t now = 0xFFFFFFF0u;
  auto previous = platform::SetTickSource([&] { return now; });
  EXPECT_EQ(platform::GetTickCount(), 0xFFFFFFF0u);
  now += 0x20;  // wraps
  EXPECT_EQ(platform::GetTickCount(), 0x10u);
  // The lambda refers to the local now, so it must not outlive this test.
  platform::SetTickSource(previous);
  const uint32_t a = platform::GetTickCount();
  const uint32_t b = platform::GetTickCount();
  EXPECT_LE(uint32_t(b - a), 1000u);
}
