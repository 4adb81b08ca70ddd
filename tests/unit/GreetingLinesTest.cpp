/*
 * Checks how a greeting's text becomes the fixed set of card lines: UTF-8 in, Windows-1252 out,
 * with a question mark and a warning for what the font cannot show. Tables of accepted texts,
 * refused texts and line endings go through ConvertGreetingLines; the file tests go through
 * ReadGreetingLinesFile, which puts the file's path before its messages and limits the size. A
 * text is either taken, with its lines, warnings and count of unshown characters, or refused with
 * one error, so the tables check Ok first.
 */
#include "app/GreetingLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"

namespace {

// The string constructor repeats a single char only; this repeats a whole UTF-8 character of
// several bytes, so times counts characters when text holds one.
std::string Repeated(const std::string& text, size_t times) {
  std::string repeated;
  for (size_t i = 0; i < times; ++i) repeated += text;
  return repeated;
}

struct Converted {
  std::string text;                 // UTF-8 input
  std::vector<std::string> lines;   // the first lines shown (Windows-1252); the rest must be empty
  std::vector<std::string> warningsHave;  // one part of each warning, in order
};

TEST(GreetingLines, ConvertedToWindows1252) {
  // Some literals are split because a hex escape takes every hex digit that follows: "\xA1" joined
  // to "Feliz" would read the F as part of the escape. The NUL bytes are built with std::string(3,
  // '\0') since a plain literal would end at the first one. In the last case the empty lines after
  // the thirteenth do not count against the limit.
  const Converted cases[] = {
      {"", {}, {}},
      {"\n", {""}, {}},
      {"Hola\nMundo", {"Hola", "Mundo"}, {}},
      {"Hola\r\nMundo\r\n", {"Hola", "Mundo"}, {}},
      {"\xEF\xBB\xBFHola\n", {"Hola"}, {}},
      {"\n\nabajo\n", {"", "", "abajo"}, {}},
      {"\xC2\xA1" "Feliz A\xC3\xB1o, Mam\xC3\xA1!\n\xC3\x91" "and\xC3\xBA\n",
       {"\xA1" "Feliz A\xF1o, Mam\xE1!", "\xD1" "and\xFA"}, {}},
      {"ping\xC3\xBCino\nFran\xC3\xA7ois\nStra\xC3\x9F" "e\n\xE2\x82\xAC 5\n\xE2\x80\x9Cq\xE2\x80\x9D \xC5\x93 \xC5\xB8",
       {"ping\xFCino", "Fran\xE7ois", "Stra\xDF" "e", "\x80 5", "\x93q\x94 \x9C \x9F"}, {}},
      {"\xC2\xA0\xC3\xBF", {"\xA0\xFF"}, {}},
      // No glyph: CJK, an emoji (4 bytes), a C1 control, a tab, U+0081 and DEL; one warning a line.
      {"a\xE4\xB8\x96" "b\n\xF0\x9F\x8E\x84\n\xC2\x81\tx\x7F",
       {"a?b", "?", "??x?"},
       {"line 1: 1 character shows as \"?\" (no glyph in the card's font), U+4E16 at column 2",
        "line 2: 1 character shows as \"?\" (no glyph in the card's font), U+1F384 at column 1",
        "line 3: 3 characters show as \"?\" (no glyph in the card's font), the first U+0081 at column 1"}},
      {"ok\n" + std::string(3, '\0') + "x\xE4\xB8\x96",
       {"ok", "???x?"},
       {"line 2: 4 characters show as \"?\" (no glyph in the card's font), the first U+0000 at column 1"}},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n\n\n\n",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}, {}},
  };
  for (const Converted& c : cases) {
    const app::GreetingLinesRead read = app::ConvertGreetingLines(c.text);
    ASSERT_TRUE(read.Ok) << testing::PrintToString(c.text) << ": " << read.Error;
    // No input here holds a question mark of its own, so each one found in the lines stands for a
    // replaced character, and their number must equal UnshownCharacters.
    size_t unshown = 0;
    for (const std::string& line : read.Lines) unshown += size_t(std::count(line.begin(), line.end(), '?'));
    EXPECT_EQ(read.UnshownCharacters, unshown) << testing::PrintToString(c.text);
    for (size_t i = 0; i < app::kGreetingLineCount; ++i)
      EXPECT_EQ(read.Lines[i], i < c.lines.size() ? c.lines[i] : "") << testing::PrintToString(c.text) << " line " << i;
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(read.Warnings.size(), c.warningsHave.size()) << testing::PrintToString(c.text);
    for (size_t i = 0; i < c.warningsHave.size(); ++i) {
      EXPECT_NE(read.Warnings[i].find(c.warningsHave[i]), std::string::npos) << read.Warnings[i];
      EXPECT_NE(read.Warnings[i].find("\"?\""), std::string::npos) << read.Warnings[i];
    }
  }
}

TEST(GreetingLines, Refused) {
  // Empty lines count once text follows them: thirteen lines, an empty one and x make 15. The
  // length limit is in characters, not bytes, so 401 euro signs (1203 bytes) fail just as 401
  // letters do. A broken sequence is reported at its first byte: in a, 0xC3, 0x28 that is column
  // 2, although 0x28 is the byte that does not fit.
  const struct {
    std::string text;
    std::string errorHas;
  } cases[] = {
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14", "14 lines; a card shows at most 13"},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n\nx\n", "15 lines; a card shows at most 13"},
      {"ok\nA\xF1o\n", "line 2 is not UTF-8 text (a bad byte at column 2); save the file as UTF-8 text"},
      {"\xC3", "line 1 is not UTF-8"},               // cut short
      {"\xC0\xAF", "line 1 is not UTF-8"},           // overlong "/"
      {"\xE0\x80\xAF", "line 1 is not UTF-8"},       // overlong, 3 bytes
      {"\xED\xA0\x80", "line 1 is not UTF-8"},       // a surrogate
      {"\xF4\x90\x80\x80", "line 1 is not UTF-8"},   // past U+10FFFF
      {"\xF8\x88\x80\x80\x80", "line 1 is not UTF-8"},
      {"a\n\x80", "line 2 is not UTF-8"},            // a lone continuation byte
      {"a\xC3\x28", "line 1 is not UTF-8 text (a bad byte at column 2)"},
      {std::string(401, 'x'), "line 1 is longer than 400 characters; a card shows at most 400 on a line"},
      {"a\rb\n" + Repeated("\xE2\x82\xAC", 401), "line 3 is longer than 400 characters"},
      {Repeated("\xE4\xB8\x96", 401) + "\n", "line 1 is longer than 400 characters"},
      // Too long is told before a bad byte past the limit.
      {std::string(401, 'x') + "\xFF", "line 1 is longer than 400 characters"},
  };
  for (const auto& c : cases) {
    const app::GreetingLinesRead read = app::ConvertGreetingLines(c.text);
    EXPECT_FALSE(read.Ok) << testing::PrintToString(c.text);
    EXPECT_NE(read.Error.find(c.errorHas), std::string::npos) << read.Error;
  }
}

// "\n", "\r\n" and a lone "\r" each end one line, mixed in one file too.
TEST(GreetingLines, LineEndings) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"Hola\rMundo\r", {"Hola", "Mundo"}},
      {"Hola\rMundo", {"Hola", "Mundo"}},
      {"a\nb\r\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"\r\r\n\nx", {"", "", "", "x"}},
      {"\xEF\xBB\xBF\ra", {"", "a"}},
      {"1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11\r12\r13\r\r\r", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
                                                          "11", "12", "13"}},
  };
  for (const auto& c : cases) {
    const app::GreetingLinesRead read = app::ConvertGreetingLines(c.text);
    ASSERT_TRUE(read.Ok) << testing::PrintToString(c.text) << ": " << read.Error;
    // A carriage return taken as text would show up here as a control character without a glyph.
    EXPECT_TRUE(read.Warnings.empty()) << testing::PrintToString(c.text) << ": "
                                       << testing::PrintToString(read.Warnings);
    for (size_t i = 0; i < app::kGreetingLineCount; ++i)
      EXPECT_EQ(read.Lines[i], i < c.lines.size() ? c.lines[i] : "") << testing::PrintToString(c.text) << " line " << i;
  }
  // The limit must count lines ended by a lone "\r" too.
  const app::GreetingLinesRead tooMany = app::ConvertGreetingLines("1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11\r12\r13\r14");
  EXPECT_NE(tooMany.Error.find("14 lines; a card shows at most 13"), std::string::npos) << tooMany.Error;
}

// Thirteen of the longest lines, in the longest characters, each with a warning of its own.
TEST(GreetingLines, LongestLinesTaken) {
  std::string text = "\xEF\xBB\xBF";
  // Even indexes get ñ, which has a Windows-1252 byte (0xF1); odd ones get an emoji of four bytes,
  // which has none.
  for (size_t l = 0; l < app::kGreetingLineCount; ++l)
    text += (l % 2 ? Repeated("\xF0\x9F\x8E\x84", 400) : Repeated("\xC3\xB1", 400)) + "\r\n";
  const app::GreetingLinesRead read = app::ConvertGreetingLines(text);
  ASSERT_TRUE(read.Ok) << read.Error;
  EXPECT_EQ(read.Lines[0], std::string(400, '\xF1'));
  EXPECT_EQ(read.Lines[1], std::string(400, '?'));
  ASSERT_EQ(read.Warnings.size(), 6u);
  EXPECT_EQ(read.Warnings[0],
            "line 2: 400 characters show as \"?\" (no glyph in the card's font), the first U+1F384 at column 1");
  EXPECT_EQ(read.UnshownCharacters, 2400u);
}

// The designed text must pass the same conversion as a user's file and give the designed lines
// without loss. The three literal lines pin the content itself, which comparing the two functions
// with each other would not.
TEST(GreetingLines, DesignedLinesReadBackFromTheirFile) {
  const app::GreetingLinesRead read = app::ConvertGreetingLines(app::DesignedGreetingLinesText());
  ASSERT_TRUE(read.Ok);
  EXPECT_TRUE(read.Warnings.empty());
  EXPECT_EQ(read.Lines, app::DesignedGreetingLines());
  EXPECT_EQ(read.Lines[0], "Tulumbo");
  EXPECT_EQ(read.Lines[3], std::string(18, '-'));
  EXPECT_EQ(read.Lines[12], "Y TU!!!");
}

TEST(GreetingLines, FileErrorsNameTheFile) {
  TempDir dir;
  const std::string good = dir.File("saludo.txt");
  // The temporary stream closes at the end of this statement, so the text is on disk before it is
  // read.
  std::ofstream(good) << "Hola \xE4\xB8\x96\n";
  const app::GreetingLinesRead read = app::ReadGreetingLinesFile(good);
  ASSERT_TRUE(read.Ok) << read.Error;
  EXPECT_EQ(read.Lines[0], "Hola ?");
  ASSERT_EQ(read.Warnings.size(), 1u);
  // rfind with position 0 tests for a prefix: the path must open the message, not just appear in
  // it.
  EXPECT_EQ(read.Warnings[0].rfind(good + ": line 1: 1 character", 0), 0u) << read.Warnings[0];

  // The second path exists but is a folder, so it must fail with a named error too.
  for (const std::string& bad : {dir.File("missing.txt"), dir.Path().string()}) {
    const app::GreetingLinesRead failed = app::ReadGreetingLinesFile(bad);
    EXPECT_FALSE(failed.Ok);
    EXPECT_EQ(failed.Error.rfind(bad + ": ", 0), 0u) << failed.Error;
  }
}

// A file is taken up to kMaxGreetingFileBytes, whatever its lines; a larger one is refused by the first
// fault in its first bytes, or by its size, and never read whole (a huge file is refused at once).
TEST(GreetingLines, FileSizeLimit) {
  TempDir dir;
  std::string longest = "\xEF\xBB\xBF";
  for (size_t l = 0; l < app::kGreetingLineCount; ++l) longest += Repeated("\xF0\x9F\x8E\x84", 400) + "\r\n";
  ASSERT_LE(longest.size(), app::kMaxGreetingFileBytes);
  // The longest text takes 3 + 13 * (1600 + 2) = 20829 bytes; line ends fill the rest up to
  // exactly the limit. As trailing empty lines they leave the line count at thirteen.
  const std::string full = longest + std::string(app::kMaxGreetingFileBytes - longest.size(), '\n');
  const app::GreetingLinesRead taken = app::ReadGreetingLinesFile(dir.Write("full.txt", full));
  ASSERT_TRUE(taken.Ok) << taken.Error;
  EXPECT_EQ(taken.Lines[12], std::string(400, '?'));
  EXPECT_EQ(taken.Warnings.size(), 13u);

  const std::string huge = dir.File("huge.txt");
  std::ofstream(huge) << "Hola\n";
  std::filesystem::resize_file(huge, uint64_t(1) << 30);  // sparse: NUL bytes after the first line
  const struct {
    std::string file;
    std::string error;
  } cases[] = {
      {dir.Write("one more.txt", full + "\n"),
       "one more.txt: larger than 32768 bytes, with empty lines from line 14 on"},
      {dir.Write("fourteen.txt", longest + "\nx" + std::string(50000, '\n')),
       "more than 13 lines; a card shows at most 13"},
      {dir.Write("long.txt", std::string(2 * app::kMaxGreetingFileBytes, 'x')), "long.txt: line 1 is longer than 400"},
      {dir.Write("cut.txt", "a\n" + Repeated("\xE4\xB8\x96", app::kMaxGreetingFileBytes)), "line 2 is longer than 400"},
      {dir.Write("latin1.txt", "Feliz\nA\xF1o\n" + std::string(app::kMaxGreetingFileBytes, 'x')),
       "line 2 is not UTF-8 text (a bad byte at column 2); save the file as UTF-8 text"},
      {huge, "huge.txt: line 2 is longer than 400 characters"},
  };
  for (const auto& c : cases) {
    const app::GreetingLinesRead read = app::ReadGreetingLinesFile(c.file);
    EXPECT_FALSE(read.Ok) << c.file;
    EXPECT_NE(read.Error.find(c.error), std::string::npos) << read.Error;
    // A refusal carries no warnings, even for "one more.txt", whose thirteen emoji lines gave
    // thirteen warnings when the same text fitted.
    EXPECT_TRUE(read.Warnings.empty()) << c.file;
  }
}

}  // namespace
