// A recording that must fit in a named number of bytes (an attachment limit, a messenger's): the size as
// the user writes it, the bit rates that keep the whole file under it, and the smallest size that still
// gives a watchable picture.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "record/RecordRequest.h"

namespace record {

// "25M", "100M", "1.5G", "800K" or a plain number of bytes; K, M and G are powers of 1000, as upload
// limits are stated (reading them as powers of 1024 would overshoot such a limit). nullopt for anything
// else, for 0 and for more than 1000G.
std::optional<int64_t> ParseFileSize(std::string_view text);

// The same size for messages: "25 MB", "1.5 GB", "800 kB".
std::string FileSizeText(int64_t bytes);

// The rates that keep a .mp4 or .webm of `seconds` under `maxBytes`, the container's own bytes included:
// the sound's share first (its usual rate, less when that would take more than a tenth of the file), a
// margin for the container, then the picture's. nullopt when nothing is left for the picture, and for
// .mkv, whose lossless picture has no rate to set.
std::optional<RateBudget> BudgetFor(int64_t maxBytes, double seconds, Container container);

// Below this many bits per pixel and frame the show's picture breaks into blocks (judged on the default
// card: moving photos, gradients and text).
double WatchableBitsPerPixel(Container container);

// Whether `budget` gives a watchable picture at width x height and fps.
bool Watchable(const RateBudget& budget, int width, int height, int fps, Container container);

// The smallest --max-size, in bytes rounded up to a tenth of a megabyte, that gives a watchable picture
// for this many seconds at this size and frame rate.
int64_t SmallestWatchableBytes(int width, int height, int fps, double seconds, Container container);

}  // namespace record
