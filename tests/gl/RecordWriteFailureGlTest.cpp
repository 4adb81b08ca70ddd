// A recording's write failure, made with a POSIX file size limit.
// Skipped on Windows: made with a POSIX file size limit (setrlimit), which Windows has no form of.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "RecordGlFixture.h"

// A full disk as the writer sees it: writes fail part-way through (here a file size limit, which fails
// them with EFBIG as a full disk does with ENOSPC).
TEST_F(RecordGl, AWriteFailureEndsTheRecordingWithTheReasonAndLeavesNothing) {
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = previous;
  small.rlim_cur = 64 * 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  const std::string path = dir_.File("card.mkv");
  const record::RecordOutcome outcome = Recording(path, 10);
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, SIG_DFL);

  EXPECT_EQ(outcome.Result, record::RecordOutcome::End::Failed);
  EXPECT_NE(outcome.Message.find("cannot write " + path + ": File too large"), std::string::npos) << outcome.Message;
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
}
