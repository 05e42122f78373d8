#pragma once
// The sheets a drawn map with sub-maps prints: its own page first, then
// every page that gets a sub-map, each printed as that sub-map.
#include "site/model/TreePageStruct.h"

#include <functional>
#include <vector>

class CPage;

// home, then the first-level pages below each listed page (pages appended
// are walked too) for which hasSubMap answers true. Below a level limit of
// 2 or with too little stack left, a page lists nothing below it.
std::vector<CPage*> CollectPrintPages(CPage* home, int levelLimit,
                                      const std::function<bool(const CTreePageStruct&)>& hasSubMap);
