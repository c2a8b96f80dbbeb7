#pragma once
// A contact sheet of the pack, for the artist's eyes only (never part of the pack): the
// pictures whose paths contain a filter, laid out in a grid over a checkerboard with
// their names under them.
#include <string>
#include <vector>

namespace assetgen {

class Fonts;

// Writes the sheet to outFile; returns false with a message on stderr on failure.
bool writeContactSheet(const std::string& packDir, const std::string& outFile,
                       const std::vector<std::string>& filters, Fonts& fonts, float zoom);

}  // namespace assetgen
