#pragma once
// The drill-down maps drawn maps write beside their page, one per page that
// has a sub-map, nested at most kMaxSubMapDepth deep.
#include <functional>
#include <string>

inline constexpr int kMaxSubMapDepth = 12;

// Saves the sub-map numbered number of a map at depth: save makes the map
// for the page, lays it out and saves it at the path it is given (the root
// map's page numbered, beside it). Too deep, or too little stack left for
// the walk: nothing is written and the answer is false. Errors pass on.
bool SaveSubMap(const std::string& rootMapPagePath, int number, int depth,
                const std::function<void(const std::string& path)>& save);
