#pragma once
// A small web for the stream tests: shared, cyclic, null and embedded
// references and every primitive.
#include "harness/StreamTestClasses.h"

// web "example": home #0
//   #0 'home' status -1, shared 'S', items 'first'>#3 and ''>-
//     #1 'child' next #0 (a cycle through the owner)
//     #2 '' (everything empty or null)
//   #3 'other' next #1, shared 'S' (the same object)
void BuildTestGraph(CTestWeb& web, CTestShared& shared);
