#pragma once
// The script of the tree map's frameset page: it keeps the rows, writes the
// open ones into the frame named 'tree' while that frame's page loads, and
// opens or closes a branch when its folder icon is clicked. The page
// defines g_numRows and g_expDepth before it and fills g_rows after it.
#include <string_view>

extern const std::string_view kTreeMapScript;
