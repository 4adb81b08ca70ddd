// The greeting lines a card would show, listed for the reader of darorad-check.
#pragma once
#include <string>
#include <vector>

#include "app/GreetingLines.h"

// One line per greeting line up to the last that is not empty, numbered from 1 as the scroller shows
// them top to bottom, the number right-aligned to two places: " 1. TEXT" in UTF-8 (a character without a
// glyph is the "?" the show draws), " 5. (empty)" for a gap.
std::vector<std::string> ListGreetingLines(const app::GreetingLineSet& lines);
