// The card's set-up over symbolic links: a loop and a link to nothing are refused with their reason.
// Skipped on Windows: made with symbolic links, which Windows makes only with a privilege.
#include "app/CardSetup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "CardSetupCases.h"
#include "TempDir.h"

namespace {

TEST(CardSetup, LinkLoopsAndDanglingLinksAreRefusedWithTheirReason) {
  TempDir dir;
  dir.Write("card/saludo.txt", std::string("Feliz A\xC3\xB1o\n"));
  std::filesystem::create_symlink("loop-b", dir.File("loop-a"));
  std::filesystem::create_symlink("loop-a", dir.File("loop-b"));
  std::filesystem::create_symlink("nowhere", dir.File("dangling"));
  ExpectCardSetups(dir, {
      {"loop-a", "", false, "--media: \"" + dir.File("loop-a") + "\" is not a folder (too many levels of symbolic links"},
      {"dangling", "", false, "is not a folder (a link to nothing)"},
      {"card", "loop-a", false, "loop-a: too many levels of symbolic links: a link loop"},
  });
}

}  // namespace
