/*
 * Lays out a temporary tree of media folders and greeting files, then passes one table to
 * ExpectCardSetups, which runs SetUpCard per row and compares the media root, first greeting line
 * and warning count, or part of the error.
 */
#include "app/CardSetup.h"

#include <gtest/gtest.h>

#include "CardSetupCases.h"
#include "TempDir.h"

namespace {

TEST(CardSetup, MediaFolderAndGreetingLines) {
  TempDir dir;
  dir.Write("card/saludo.txt", std::string("Feliz A\xC3\xB1o\n"));
  dir.Write("plain/texturas/x", std::string());
  // The snowman comes out as "?", and for "Hola ?" the helper expects exactly one warning; the ñ
  // becomes the single byte F1 without one.
  dir.Write("mine.txt", std::string("Hola \xE2\x98\x83\n"));
  dir.Write("broken/saludo.txt", std::string("\xFF\n"));
  dir.Write("a-file", std::string());
  dir.Write("Mam\xC3\xA1/saludo.txt", std::string("Feliz A\xC3\xB1o\n"));
  dir.Write("Mam\xC3\xA1/l\xC3\xADneas.txt", std::string("Hola \xE2\x98\x83\n"));
  ExpectCardSetups(dir, {
      {"card", "", true, "Feliz A\xF1o"},          // saludo.txt inside the media folder
      {"plain", "", true, "Tulumbo"},               // none there: the designed lines
      {"card", "mine.txt", true, "Hola ?"},         // --lines wins over saludo.txt
      {"", "mine.txt", true, "Hola ?"},
      {"broken", "", false, "saludo.txt: line 1 is not UTF-8"},
      {"missing", "", false, "--media: \""},
      {"a-file", "", false, "is not a folder (a file)"},
      {"card", "missing.txt", false, "missing.txt: no such file"},
      {"card", "card", false, "card: a folder"},
      // UTF-8 names, whatever the system's own encoding of file names
      {"Mam\xC3\xA1", "", true, "Feliz A\xF1o"},
      {"Mam\xC3\xA1", "Mam\xC3\xA1/l\xC3\xADneas.txt", true, "Hola ?"},
  });
}

}  // namespace
