#pragma once
// The guard of recursive walks over nested data (page trees, site files):
// they stop descending before the thread's stack runs short.
#include "platform/StackDepth.h"

#include <cstddef>

// 0x1C000 bytes for the deepest frame plus 65,792 bytes of margin.
inline constexpr std::size_t kStackSpaceNeeded = 0x1C000 + 65'792;

inline bool HasStackSpace() { return sys::StackBytesLeft() > kStackSpaceNeeded; }
