// The recording's file under its partial name, and the progress lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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

}  // namespace

TEST(PartialFile, AnEarlierFileStaysUntilTheNewOneIsCompleteAndNothingIsLeftWithoutCommit) {
  TempDir dir;
  const std::string final = dir.Write("card.mp4", "the earlier recording");
  {
    record::PartialFile file(final);
    EXPECT_EQ(std::filesystem::path(file.Path()).parent_path(), dir.Path());
    EXPECT_EQ(std::filesystem::path(file.Path()).filename().string().front(), '.');
    std::ofstream(file.Path()) << "half a recording";
    EXPECT_EQ(Contents(final), "the earlier recording");
  }
  EXPECT_EQ(Contents(final), "the earlier recording");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u) << "the partial file is gone";

  {
    record::PartialFile file(final);
    std::ofstream(file.Path()) << "a whole recording";
    file.Commit();
  }
  EXPECT_EQ(Contents(final), "a whole recording");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(PartialFile, AFolderThatCannotTakeTheFileIsRefusedWithTheReason) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "card.mkv");
  const struct {
    std::string path;
    const char* says;
  } cases[] = {
      {dir.File("missing/card.mkv"), "No such file or directory"},
      {dir.File("card.mkv"), "it is a folder"},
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
}

TEST(Progress, LinesSayFramesRateTimeLeftAndAtTheEndLengthAndSize) {
  EXPECT_EQ(record::ProgressLine(0, 12300, 0), "recording: 0/12300 frames (0%)");
  EXPECT_EQ(record::ProgressLine(1200, 12300, 20), "recording: 1200/12300 frames (9%), 60.0 frames/s, 3:05 left");
  EXPECT_EQ(record::ProgressLine(10, 100000, 1), "recording: 10/100000 frames (0%), 10.0 frames/s, 2:46:39 left");
  EXPECT_EQ(record::SummaryLine("card.mp4", 12300, 60, 123456789),
            "recorded card.mp4: 3:25.000 (12300 frames at 60 frames/s), 123.5 MB");
  EXPECT_EQ(record::SummaryLine("a.mkv", 7, 30, 1000), "recorded a.mkv: 0:00.233 (7 frames at 30 frames/s), 0.0 MB");
}
