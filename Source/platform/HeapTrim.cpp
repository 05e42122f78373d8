#include "platform/HeapTrim.h"

#include <cstdlib> // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sys {

void TrimHeap() {
#if defined(__GLIBC__)
    // glibc keeps freed memory below a threshold that a large freed block
    // raises, and returns whole free pages inside the heap only when asked.
    ::malloc_trim(0);
#endif
}

} // namespace sys
