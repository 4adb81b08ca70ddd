// The recording's file under its partial name, and the progress lines.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "record/Encoder.h"
#include "record/PartialFile.h"
#include "record/Progress.h"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t EntriesIn(const std::filesystem::path& folder) {
  return size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
}

using Naming = record::PartialFile::Naming;

// The names in `folder` other than `except`.
std::vector<std::string> OthersIn(const std::filesystem::path& folder, const std::string& except) {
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
      record::PartialFile file(final, naming);
      std::ofstream(file.Path()) << "half a recording";
      EXPECT_EQ(Contents(file.Path()), "half a recording");
      EXPECT_EQ(Contents(final), "the earlier recording");
      const std::vector<std::string> others = OthersIn(dir.Path(), "card.mp4");
      if (naming == Naming::Hidden) {
        EXPECT_TRUE(file.Hidden());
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
      file.Commit();
    }
    EXPECT_EQ(Contents(final), "a whole recording");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);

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
  record::PartialFile first(final, Naming::Hidden), second(final, Naming::Hidden), third(final);
  EXPECT_NE(first.Path(), second.Path());
  EXPECT_NE(first.Path(), third.Path());
  EXPECT_EQ(OthersIn(dir.Path(), "").size(), 2u) << "the running recorders' files were taken for stale ones";
}

TEST(PartialFile, OnlyStalePartialsOfTheSameNameAreRemoved) {
  TempDir dir;
  const std::string final = dir.File("card.mp4");
  record::PartialFile running(final, Naming::Hidden);  // locked while it lives
  // What a killed recorder leaves: the hidden name, locked by nobody.
  const std::string killed = dir.Write(".card.mp4.0123456789abcdef.partial", "43 MB of a recording");
  const std::string runningName = std::filesystem::path(running.Path()).filename().string();
  const char* kept[] = {
      ".other.mp4.0123456789abcdef.partial",   // another recording's
      ".card.mp4.12345.partial",               // not a name this program gives
      ".card.mp4.0123456789ABCDEF.partial",
      ".card.mp4.0123456789abcdef.partial~",
      "card.mp4.0123456789abcdef.partial",
  };
  for (const char* name : kept) dir.Write(name, "not ours");
  std::filesystem::create_directory(dir.Path() / ".card.mp4.fedcba9876543210.partial");
  EXPECT_TRUE(std::filesystem::exists(killed));
  {
    record::PartialFile next(final);
  }
  EXPECT_FALSE(std::filesystem::exists(killed)) << "the stale partial is still there";
  EXPECT_TRUE(std::filesystem::exists(running.Path())) << "a running recorder's file was removed";
  for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(dir.Path() / name)) << name;
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / ".card.mp4.fedcba9876543210.partial"));
  EXPECT_TRUE(record::IsPartialNameOf(runningName, "card.mp4")) << runningName;
}

TEST(PartialFile, APlaceThatCannotTakeTheFileIsRefusedWithTheReasonAndLeftAlone) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "card.mkv");
  ASSERT_EQ(mkfifo(dir.File("fifo.mp4").c_str(), 0666), 0);
  const std::string target = dir.Write("target.mp4", "the linked file");
  std::filesystem::create_symlink(target, dir.Path() / "link.mp4");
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
      ADD_FAILURE() << c.path << " was taken";
    } catch (const record::RecordError& e) {
      EXPECT_NE(std::string(e.what()).find("cannot write " + c.path), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(std::filesystem::is_fifo(dir.Path() / "fifo.mp4"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "link.mp4"));
  EXPECT_EQ(Contents(target), "the linked file");
  EXPECT_EQ(EntriesIn(dir.Path()), 4u) << "a refusal left a file";
}

TEST(PartialFile, AFifoPutAtTheFinalNameWhileRecordingIsNotReplaced) {
  for (const Naming naming : {Naming::UnnamedWhereSupported, Naming::Hidden}) {
    TempDir dir;
    const std::string final = dir.File("card.mp4");
    record::PartialFile file(final, naming);
    std::ofstream(file.Path()) << "a whole recording";
    ASSERT_EQ(mkfifo(final.c_str(), 0666), 0);
    EXPECT_THROW(file.Commit(), record::RecordError);
    EXPECT_TRUE(std::filesystem::is_fifo(final));
  }
}

TEST(PartialFile, HiddenNamesAreTheStemAndSixteenLowercaseHexDigits) {
  const struct {
    const char* entry;
    bool matches;
  } cases[] = {
      {".card.mp4.0123456789abcdef.partial", true},
      {".card.mp4.0123456789abcde.partial", false},
      {".card.mp4.0123456789abcdef0.partial", false},
      {".card.mp4.0123456789abcdeg.partial", false},
      {".card.mp4.0123456789abcdef.partia", false},
      {"card.mp4.0123456789abcdef.partial", false},
      {".card.mp4x0123456789abcdef.partial", false},
      {".card.mkv.0123456789abcdef.partial", false},
  };
  for (const auto& c : cases) EXPECT_EQ(record::IsPartialNameOf(c.entry, "card.mp4"), c.matches) << c.entry;
}

TEST(Progress, TheRateIsMeasuredOverFramesDoneInARecentWindow) {
  using History = std::deque<record::FramesAt>;
  const struct {
    const char* what;
    History history;
    std::optional<double> rate;
  } cases[] = {
      {"nothing yet", {}, std::nullopt},
      {"one frame, however long the start-up took", {{1, 30.0}}, std::nullopt},
      {"less than a second of drawing", {{1, 30.0}, {5, 30.5}, {9, 30.9}}, std::nullopt},
      {"no frame done over the span", {{4, 1.0}, {4, 3.0}}, std::nullopt},
      {"a second of drawing after a long start-up", {{1, 30.0}, {11, 31.0}}, 10.0},
      {"slow frames: each a span of its own", {{1, 30.0}, {2, 32.5}}, 0.4},
      {"within the window: from the first sample", {{1, 0.0}, {21, 2.0}, {61, 6.0}}, 10.0},
      {"beyond the window: from the last sample at least 10 s old",
       {{1, 0.0}, {2, 5.0}, {52, 15.0}, {112, 16.0}, {142, 19.0}}, 10.0},
      {"the pace changed: the slow start no longer counts",
       {{1, 0.0}, {11, 10.0}, {31, 11.0}, {211, 20.0}, {231, 21.0}}, 20.0},
  };
  for (const auto& c : cases) {
    const std::optional<double> rate = record::RecentRate(c.history);
    ASSERT_EQ(rate.has_value(), c.rate.has_value()) << c.what;
    if (rate) {
      EXPECT_NEAR(*rate, *c.rate, 1e-9) << c.what;
    }
  }
}

TEST(Progress, LinesSayFramesRateTimeLeftAndAtTheEndLengthAndSize) {
  EXPECT_EQ(record::ProgressLine(0, 12300, std::nullopt), "recording: 0/12300 frames (0%)");
  EXPECT_EQ(record::ProgressLine(1, 600, std::nullopt), "recording: 1/600 frames (0%)");
  EXPECT_EQ(record::ProgressLine(1200, 12300, 60.0), "recording: 1200/12300 frames (9%), 60.0 frames/s, 3:05 left");
  EXPECT_EQ(record::ProgressLine(10, 100000, 10.0), "recording: 10/100000 frames (0%), 10.0 frames/s, 2:46:39 left");
  EXPECT_EQ(record::SummaryLine("card.mp4", 12300, 60, 123456789),
            "recorded card.mp4: 3:25.000 (12300 frames at 60 frames/s), 123.5 MB");
  EXPECT_EQ(record::SummaryLine("a.mkv", 7, 30, 1000), "recorded a.mkv: 0:00.233 (7 frames at 30 frames/s), 0.0 MB");
}
