// Checking a whole media tree the way the show's start-up would load it.
#pragma once
#include <ostream>
#include <string>

// The line naming the memory budget pictures are measured against.
std::string BudgetLine();

// Prints the budget line, one line per texture, per photo found (in search order, marking the nine used)
// and for the module, then a summary. Returns true when start-up would show no box at all. `mediaRoot` is
// the media folder as start-up takes it, absolute or relative to the working directory.
bool CheckMediaTree(std::ostream& out, const std::string& mediaRoot = "media");
