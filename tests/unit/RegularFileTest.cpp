// Opening regular files only, and positioned reads of them, on every system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "TestSystem.h"
#include "platform/RegularFile.h"

namespace {

// Reads the file at `offset` with ReadAt; the bytes that arrived.
std::string ReadFrom(int fd, uint64_t offset, size_t count, std::string& error) {
  std::string bytes(count, '\0');
  bytes.resize(platform::ReadAt(fd, offset, bytes.data(), count, error));
  return bytes;
}

}  // namespace

// Reads at any offset, in any order, with no position shared between them; past the end fewer bytes
// arrive and no error is reported. The name is UTF-8 whatever the system's encoding.
TEST(RegularFile, OpensARegularFileAndReadsAtEachOffset) {
  TempDir dir;
  const std::string path = dir.Write("Mam\xC3\xA1/cart\xC3\xB3n.bin", std::string("0123456789\r\n\x1A tail", 18));
  EXPECT_TRUE(platform::IsRegularFile(path));
  const platform::RegularFile file = platform::OpenRegularFile(path);
  ASSERT_GE(file.Fd, 0) << file.Reason;
  EXPECT_EQ(file.Size, 18u);
  std::string error;
  EXPECT_EQ(ReadFrom(file.Fd, 10, 4, error), std::string("\r\n\x1A ", 4)) << "bytes as they are, no text mode";
  EXPECT_EQ(ReadFrom(file.Fd, 2, 3, error), "234");
  EXPECT_EQ(ReadFrom(file.Fd, 14, 100, error), "tail");
  EXPECT_EQ(ReadFrom(file.Fd, 18, 4, error), "");
  EXPECT_EQ(error, "");
  platform::CloseRegularFile(file.Fd);
}

TEST(RegularFile, RefusesWhatIsNoRegularFileWithItsReason) {
  TempDir dir;
  dir.Write("folder/inside.txt", "x");
  const struct {
    std::string path;
    bool missing;
    const char* reason;  // nullptr: the system's own words
  } cases[] = {
      {dir.File("nothing.jpg"), true, nullptr},
      {dir.File("no/such/folder.jpg"), true, nullptr},
      {dir.File("folder"), true, "is a folder"},
      {kCharacterDevice, false, "not a regular file"},
  };
  for (const auto& c : cases) {
    const platform::RegularFile file = platform::OpenRegularFile(c.path);
    EXPECT_EQ(file.Fd, -1) << c.path;
    EXPECT_EQ(file.Missing, c.missing) << c.path;
    if (c.reason)
      EXPECT_EQ(file.Reason, c.reason) << c.path;
    else
      EXPECT_NE(file.Reason, "") << c.path;
    EXPECT_FALSE(platform::IsRegularFile(c.path)) << c.path;
  }
}
