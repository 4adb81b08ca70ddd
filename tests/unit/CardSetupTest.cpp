#include "app/CardSetup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"

namespace {

struct Case {
  std::string media;  // below the temporary folder; empty: no --media
  std::string lines;  // below the temporary folder; empty: no --lines
  bool ok;
  std::string firstLineOrError;  // the first greeting line, or a part of the error
};

TEST(CardSetup, MediaFolderAndGreetingLines) {
  TempDir dir;
  dir.Write("card/saludo.txt", std::string("Feliz A\xC3\xB1o\n"));
  dir.Write("plain/texturas/x", std::string());
  dir.Write("mine.txt", std::string("Hola \xE2\x98\x83\n"));
  dir.Write("broken/saludo.txt", std::string("\xFF\n"));
  dir.Write("a-file", std::string());
  std::filesystem::create_symlink("loop-b", dir.File("loop-a"));
  std::filesystem::create_symlink("loop-a", dir.File("loop-b"));
  std::filesystem::create_symlink("nowhere", dir.File("dangling"));
  dir.Write("Mam\xC3\xA1/saludo.txt", std::string("Feliz A\xC3\xB1o\n"));
  dir.Write("Mam\xC3\xA1/l\xC3\xADneas.txt", std::string("Hola \xE2\x98\x83\n"));
  const Case cases[] = {
      {"card", "", true, "Feliz A\xF1o"},          // saludo.txt inside the media folder
      {"plain", "", true, "Tulumbo"},               // none there: the designed lines
      {"card", "mine.txt", true, "Hola ?"},         // --lines wins over saludo.txt
      {"", "mine.txt", true, "Hola ?"},
      {"broken", "", false, "saludo.txt: line 1 is not UTF-8"},
      {"missing", "", false, "--media: \""},
      {"a-file", "", false, "is not a folder (a file)"},
      {"loop-a", "", false, "--media: \"" + dir.File("loop-a") + "\" is not a folder (too many levels of symbolic links"},
      {"dangling", "", false, "is not a folder (a link to nothing)"},
      {"card", "missing.txt", false, "missing.txt: no such file"},
      {"card", "loop-a", false, "loop-a: too many levels of symbolic links: a link loop"},
      {"card", "card", false, "card: a folder"},
      // UTF-8 names, whatever the system's own encoding of file names
      {"Mam\xC3\xA1", "", true, "Feliz A\xF1o"},
      {"Mam\xC3\xA1", "Mam\xC3\xA1/l\xC3\xADneas.txt", true, "Hola ?"},
  };
  for (const Case& c : cases) {
    app::Options options;
    if (!c.media.empty()) options.MediaDir = dir.File(c.media);
    if (!c.lines.empty()) options.LinesFile = dir.File(c.lines);
    app::CardSetup card;
    std::string error;
    ASSERT_EQ(app::SetUpCard(options, card, error), c.ok) << c.media << " " << c.lines << ": " << error;
    if (c.ok) {
      EXPECT_EQ(card.MediaRoot, c.media.empty() ? "media" : dir.File(c.media));
      EXPECT_EQ(card.Lines[0], c.firstLineOrError) << c.media << " " << c.lines;
      EXPECT_EQ(card.Warnings.size(), c.firstLineOrError == "Hola ?" ? 1u : 0u);
    } else {
      EXPECT_NE(error.find(c.firstLineOrError), std::string::npos) << error;
    }
  }
}

}  // namespace
