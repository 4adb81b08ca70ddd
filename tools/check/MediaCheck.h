// Checking a whole media tree the way the show's start-up would load it.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

// The line naming the memory budget pictures are measured against.
std::string BudgetLine();

// Prints the budget line, one line per texture, per photo found (in search order, marking the nine
// used, each with the shape it is shown at under `fit`), per file of the photo folder the search passes
// over, for the module and for the greeting lines (each listed), then a summary. Returns true when
// start-up would show no box at all. `mediaRoot` is the media folder as start-up takes it, absolute or
// relative to the working directory; `linesFile` the greeting lines given to the show (empty: saludo.txt
// in the media folder, when there is one).
bool CheckMediaTree(std::ostream& out, const std::string& mediaRoot = "media", const std::string& linesFile = "",
                    app::PhotoFit fit = app::PhotoFit::Stretch);

// One file given by name: a module (told by its content, or by an ending libopenmpt knows) with what the
// show does with it, greeting lines (a name ending in .txt), or a picture as the show would load it (by
// its name; a .jpg with the shape it is shown at as a photo), with a hint when the show would pass it
// over. Prints its lines; true when the show would take the file.
bool CheckNamedFile(std::ostream& out, const std::string& fileName, app::PhotoFit fit = app::PhotoFit::Stretch);

// CheckNamedFile for each, with the budget line before the first picture's. True when the show would
// take every one.
bool CheckNamedFiles(std::ostream& out, const std::vector<std::string>& fileNames,
                     app::PhotoFit fit = app::PhotoFit::Stretch);
