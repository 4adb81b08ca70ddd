// Card set-ups from a table of --media and --lines below a temporary folder, each set up and checked.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "app/CardSetup.h"

struct CardSetupCase {
  std::string media;  // below the temporary folder; empty: no --media
  std::string lines;  // below the temporary folder; empty: no --lines
  bool ok;
  std::string firstLineOrError;  // the first greeting line, or a part of the error
};

inline void ExpectCardSetups(const TempDir& dir, const std::vector<CardSetupCase>& cases) {
  for (const CardSetupCase& c : cases) {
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
