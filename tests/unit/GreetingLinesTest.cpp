#include "app/GreetingLines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"

namespace {

struct Converted {
  std::string text;                 // UTF-8 input
  std::vector<std::string> lines;   // the first lines shown (Windows-1252); the rest must be empty
  std::vector<std::string> warningsHave;  // one part of each warning, in order
};

TEST(GreetingLines, ConvertedToWindows1252) {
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
      // No glyph: CJK, an emoji (4 bytes), a C1 control, a tab, U+0081 and DEL.
      {"a\xE4\xB8\x96" "b\n\xF0\x9F\x8E\x84\n\xC2\x81\tx\x7F",
       {"a?b", "?", "??x?"},
       {"line 1, column 2: U+4E16", "line 2, column 1: U+1F384", "line 3, column 1: U+0081",
        "line 3, column 2: U+0009", "line 3, column 4: U+007F"}},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n\n\n\n",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}, {}},
  };
  for (const Converted& c : cases) {
    const app::GreetingLinesRead read = app::ConvertGreetingLines(c.text);
    ASSERT_TRUE(read.Ok) << testing::PrintToString(c.text) << ": " << read.Error;
    for (size_t i = 0; i < app::kGreetingLineCount; ++i)
      EXPECT_EQ(read.Lines[i], i < c.lines.size() ? c.lines[i] : "") << testing::PrintToString(c.text) << " line " << i;
    ASSERT_EQ(read.Warnings.size(), c.warningsHave.size()) << testing::PrintToString(c.text);
    for (size_t i = 0; i < c.warningsHave.size(); ++i) {
      EXPECT_NE(read.Warnings[i].find(c.warningsHave[i]), std::string::npos) << read.Warnings[i];
      EXPECT_NE(read.Warnings[i].find("\"?\""), std::string::npos) << read.Warnings[i];
    }
  }
}

TEST(GreetingLines, Refused) {
  const struct {
    std::string text;
    std::string errorHas;
  } cases[] = {
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14", "14 lines; a card shows at most 13"},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n\nx\n", "15 lines; a card shows at most 13"},
      {"ok\nA\xF1o\n", "line 2 is not UTF-8 text (a bad byte at column 2)"},
      {"\xC3", "line 1 is not UTF-8"},               // cut short
      {"\xC0\xAF", "line 1 is not UTF-8"},           // overlong "/"
      {"\xE0\x80\xAF", "line 1 is not UTF-8"},       // overlong, 3 bytes
      {"\xED\xA0\x80", "line 1 is not UTF-8"},       // a surrogate
      {"\xF4\x90\x80\x80", "line 1 is not UTF-8"},   // past U+10FFFF
      {"\xF8\x88\x80\x80\x80", "line 1 is not UTF-8"},
      {"a\n\x80", "line 2 is not UTF-8"},            // a lone continuation byte
      {"a\xC3\x28", "line 1 is not UTF-8 text (a bad byte at column 2)"},
  };
  for (const auto& c : cases) {
    const app::GreetingLinesRead read = app::ConvertGreetingLines(c.text);
    EXPECT_FALSE(read.Ok) << testing::PrintToString(c.text);
    EXPECT_NE(read.Error.find(c.errorHas), std::string::npos) << read.Error;
  }
}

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
  std::ofstream(good) << "Hola \xE4\xB8\x96\n";
  const app::GreetingLinesRead read = app::ReadGreetingLinesFile(good);
  ASSERT_TRUE(read.Ok) << read.Error;
  EXPECT_EQ(read.Lines[0], "Hola ?");
  ASSERT_EQ(read.Warnings.size(), 1u);
  EXPECT_EQ(read.Warnings[0].rfind(good + ": line 1, column 6", 0), 0u) << read.Warnings[0];

  for (const std::string& bad : {dir.File("missing.txt"), dir.Path().string()}) {
    const app::GreetingLinesRead failed = app::ReadGreetingLinesFile(bad);
    EXPECT_FALSE(failed.Ok);
    EXPECT_EQ(failed.Error.rfind(bad + ": ", 0), 0u) << failed.Error;
  }
}

}  // namespace
