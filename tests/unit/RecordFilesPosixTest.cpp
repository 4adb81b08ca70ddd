// The recording's file under its partial name, over what POSIX file systems hold: unnamed files,
// locks, FIFOs, links and devices.
// Skipped on Windows: made with the unnamed files, locks, FIFOs, links and devices of POSIX systems.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempDir.h"
#include "record/Encoder.h"
#include "record/PartialFile.h"

namespace {

// A file that cannot be opened reads as an empty string, so a match with non-empty text also
// proves that the file exists.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Hidden names are counted too, while the iterator leaves out "." and "..". A leftover partial
// file therefore shows up in the count.
size_t EntriesIn(const std::filesystem::path& folder) {
  return size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
}

using Naming = record::PartialFile::Naming;

// The names in `folder` other than `except`.
std::vector<std::string> OthersIn(const std::filesystem::path& folder, const std::string& except) {
  // An empty `except` matches no entry, so it lists the whole folder. The order is whatever the
  // file system gives.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != except) names.push_back(entry.path().filename().string());
  return names;
}

}  // namespace

TEST(PartialFile, AnEarlierFileStaysUntilTheNewOneIsCompleteAndNothingIsLeftWithoutCommit) {
  for (const Naming naming : {Naming::UnnamedWhereSupported, Naming::Hidden}) {
    SCOPED_TRACE(naming == Naming::Hidden ? "hidden" : "unnamed");
    TempDir dir;
    const std::string final = dir.Write("card.mp4", "the earlier recording");
    {
      // The inner block ends this recorder without Commit, so its destructor has to clean up
      // before the checks that follow.
      record::PartialFile file(final, naming);
      // The stream is a temporary and closes at the end of the statement. Its bytes are thus
      // written out before Path() is read back.
      std::ofstream(file.Path()) << "half a recording";
      EXPECT_EQ(Contents(file.Path()), "half a recording");
      EXPECT_EQ(Contents(final), "the earlier recording");
      const std::vector<std::string> others = OthersIn(dir.Path(), "card.mp4");
      if (naming == Naming::Hidden) {
        EXPECT_TRUE(file.Hidden());
        // An ASSERT, since others[0] is read next and must exist.
        ASSERT_EQ(others.size(), 1u);
        EXPECT_TRUE(record::IsPartialNameOf(others[0], "card.mp4")) << others[0];
      } else {
        // Every file system the tests run on takes unnamed files.
        EXPECT_FALSE(file.Hidden());
        EXPECT_EQ(others, std::vector<std::string>{}) << "an unnamed file is seen nowhere";
      }
    }
    EXPECT_EQ(Contents(final), "the earlier recording");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u) << "the partial file is gone";

    {
      record::PartialFile file(final, naming);
      std::ofstream(file.Path()) << "a whole recording";
      // The writing stream is closed by now, so Commit puts the complete contents under the final
      // name. Replacing card.mp4 keeps the folder at one entry.
      file.Commit();
    }
    EXPECT_EQ(Contents(final), "a whole recording");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);

    // The same steps with no earlier file to replace. Two entries are then expected: card.mp4 and
    // new.mkv.
    const std::string fresh = dir.File("new.mkv");
    {
      record::PartialFile file(fresh, naming);
      std::ofstream(file.Path()) << "the first recording of that name";
      file.Commit();
    }
    EXPECT_EQ(Contents(fresh), "the first recording of that name");
    EXPECT_EQ(EntriesIn(dir.Path()), 2u);
  }
}

TEST(PartialFile, RecordersOfOneNameAtOnceNeverShareAFile) {
  TempDir dir;
  const std::string final = dir.File("card.webm");
  // All three are alive together. Making the second and third must not remove the first one's file
  // as a leftover, even though its name fits the pattern.
  record::PartialFile first(final, Naming::Hidden), second(final, Naming::Hidden), third(final);
  EXPECT_NE(first.Path(), second.Path());
  EXPECT_NE(first.Path(), third.Path());
  // Only the two hidden files are listed; the third recorder uses the default naming and adds no
  // entry of its own.
  EXPECT_EQ(OthersIn(dir.Path(), "").size(), 2u) << "the running recorders' files were taken for stale ones";
}

TEST(PartialFile, OnlyStalePartialsOfTheSameNameAreRemoved) {
  TempDir dir;
  const std::string final = dir.File("card.mp4");
  // Made before the leftovers are written, so that its own construction cannot be what removes
  // them.
  record::PartialFile running(final, Naming::Hidden);  // locked while it lives
  // What a killed recorder leaves: the hidden name, locked by nobody.
  const std::string killed = dir.Write(".card.mp4.0123456789abcdef.partial", "43 MB of a recording");
  const std::string runningName = std::filesystem::path(running.Path()).filename().string();
  // Each name misses the pattern in one respect: another stem, five digits instead of sixteen,
  // capital hex digits, a trailing character, or no leading dot.
  const char* kept[] = {
      ".other.mp4.0123456789abcdef.partial",   // another recording's
      ".card.mp4.12345.partial",               // not a name this program gives
      ".card.mp4.0123456789ABCDEF.partial",
      ".card.mp4.0123456789abcdef.partial~",
      "card.mp4.0123456789abcdef.partial",
  };
  for (const char* name : kept) dir.Write(name, "not ours");
  // This name does fit the pattern, but it belongs to a folder, and only files may be cleared
  // away.
  std::filesystem::create_directory(dir.Path() / ".card.mp4.fedcba9876543210.partial");
  EXPECT_TRUE(std::filesystem::exists(killed));
  {
    // Making and dropping a recorder of the same final name is enough to clear the leftover; no
    // Commit is needed.
    record::PartialFile next(final);
  }
  EXPECT_FALSE(std::filesystem::exists(killed)) << "the stale partial is still there";
  EXPECT_TRUE(std::filesystem::exists(running.Path())) << "a running recorder's file was removed";
  for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(dir.Path() / name)) << name;
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / ".card.mp4.fedcba9876543210.partial"));
  // Shows that the running file's name fits the pattern. It survived because of its lock and not
  // because its name was passed over.
  EXPECT_TRUE(record::IsPartialNameOf(runningName, "card.mp4")) << runningName;
}

TEST(PartialFile, APlaceThatCannotTakeTheFileIsRefusedWithTheReasonAndLeftAlone) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "card.mkv");
  // Opening a FIFO for writing normally waits for a reader, and there is none here. The kind of
  // file has to be found out without such an open, or the test would hang.
  ASSERT_EQ(mkfifo(dir.File("fifo.mp4").c_str(), 0666), 0);
  const std::string target = dir.Write("target.mp4", "the linked file");
  std::filesystem::create_symlink(target, dir.Path() / "link.mp4");
  // For /proc only the start of the message is compared, as the reason the system gives is left
  // open.
  const struct {
    std::string path;
    const char* says;
  } cases[] = {
      {dir.File("missing/card.mkv"), "No such file or directory"},
      {dir.File("card.mkv"), "it is a folder"},
      {dir.File("fifo.mp4"), "it is a FIFO, not a regular file"},
      {dir.File("link.mp4"), "it is a symbolic link"},
      {"/dev/null", "it is a device, not a regular file"},
      {"/proc/card.mkv", "cannot write /proc/card.mkv: "},
  };
  for (const auto& c : cases) {
    try {
      record::PartialFile file(c.path);
      // Reached only if the constructor did not throw. It records the failure and lets the loop go
      // on to the other paths.
      ADD_FAILURE() << c.path << " was taken";
    } catch (const record::RecordError& e) {
      EXPECT_NE(std::string(e.what()).find("cannot write " + c.path), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(std::filesystem::is_fifo(dir.Path() / "fifo.mp4"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "link.mp4"));
  EXPECT_EQ(Contents(target), "the linked file");
  // The four entries are the folder card.mkv, the FIFO, the linked file and the link.
  EXPECT_EQ(EntriesIn(dir.Path()), 4u) << "a refusal left a file";
}

TEST(PartialFile, AFifoPutAtTheFinalNameWhileRecordingIsNotReplaced) {
  for (const Naming naming : {Naming::UnnamedWhereSupported, Naming::Hidden}) {
    TempDir dir;
    const std::string final = dir.File("card.mp4");
    record::PartialFile file(final, naming);
    std::ofstream(file.Path()) << "a whole recording";
    // The FIFO appears after the constructor has accepted the name, so Commit has to look again. A
    // plain POSIX rename would replace the FIFO without complaint.
    ASSERT_EQ(mkfifo(final.c_str(), 0666), 0);
    EXPECT_THROW(file.Commit(), record::RecordError);
    EXPECT_TRUE(std::filesystem::is_fifo(final));
  }
}
