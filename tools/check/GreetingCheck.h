// Checking the greeting lines a card would show.
#pragma once
#include <string>
#include <vector>

// Lines describing the greeting lines read from `fileName` (or, when it does not exist and `optional` is
// true, that the designed lines are shown): the count, each character that shows as "?", or why the show
// would refuse the file. `ok` is false when it would.
std::vector<std::string> CheckGreetingLines(const std::string& fileName, bool optional, bool& ok);
