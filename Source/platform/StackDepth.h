#pragma once
// How much of the calling thread's stack is left, so that readers of nested
// outside input can stop before they overflow it.
#include <cstddef>

namespace sys {

// Bytes between the current frame and the low end of this thread's stack;
// a very large value when the platform cannot tell.
std::size_t StackBytesLeft();

} // namespace sys
