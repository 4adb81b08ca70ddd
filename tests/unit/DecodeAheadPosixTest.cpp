// Decoding ahead when the system refuses threads: through POSIX thread attributes and process limits.
// Skipped on Windows: made with POSIX thread attributes and process limits, which Windows has no form of.
#include <gtest/gtest.h>
#include <grp.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TextureFixtures.h"
#include "textures/DecodeAhead.h"

using textures::DecodeAhead;

namespace {
std::vector<std::string> Photos(const TempDir& dir, int count) {
  std::vector<std::string> files;
  for (int i = 0; i < count; ++i) files.push_back(dir.Write(std::to_string(i) + ".jpg", EncodeJpeg(32, 32, Noise(32, 32).data(), 100)));
  return files;
}
}  // namespace

// When the system gives no thread at all, the caller decodes each file as it takes it.
TEST(DecodeAhead, WithoutAnyThreadTheCallerDecodes) {
  TempDir dir;
  const std::vector<std::string> files = Photos(dir, 5);
  pthread_attr_t saved, huge;
  ASSERT_EQ(pthread_getattr_default_np(&saved), 0);
  pthread_attr_init(&huge);
  pthread_attr_setstacksize(&huge, size_t(1) << 50);  // more than the address space
  ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
  std::optional<DecodeAhead> ahead;
  ahead.emplace(files, 4, 1);
  pthread_setattr_default_np(&saved);
  pthread_attr_destroy(&huge);
  EXPECT_EQ(ahead->Workers(), 0u);
  for (size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(ahead->Take(i).Result.Ok()) << i;
}

// A process limit that lets the first worker start and refuses the next ones (prlimit --nproc): the
// started worker does all the work. The limit counts the real user's tasks, and binds only a user
// without the capability to pass it, so the case runs in a child process as a user that owns no other
// task: one made from the process id, since "nobody" runs other tests at the same time.
TEST(DecodeAhead, GoesOnWithTheThreadsThatStarted) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become a user whose task count is known";
  TempDir dir;
  const std::vector<std::string> files = Photos(dir, 6);
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
  const unsigned id = 2000000 + unsigned(getpid());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(id, id, id) != 0 || setresuid(id, id, id) != 0) _exit(10);
    const rlimit two{2, 2};  // this process and one more task
    if (setrlimit(RLIMIT_NPROC, &two) != 0) _exit(11);
    DecodeAhead ahead(files, 4, 1);
    if (ahead.Workers() != 1) _exit(20 + int(ahead.Workers()));
    for (size_t i = 0; i < files.size(); ++i)
      if (!ahead.Take(i).Result.Ok()) _exit(30);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
