#pragma once
// The sheets a drawn map prints: its home page, then every child of a
// listed page that has a map of its own. The list is walked as it grows,
// so the maps below those maps follow.
#include "site/TreePageStruct.h"

#include <functional>
#include <vector>

class CPage;

// Children are visited while the first level is below levelLimit and the
// stack has room; ownSheet tells whether a child gets a sheet.
std::vector<CPage*> CollectPrintPages(CPage* home, int levelLimit,
                                      const std::function<bool(const CTreePageStruct&)>& ownSheet);
