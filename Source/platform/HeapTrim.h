#pragma once
// Hands the heap's free pages back to the system after work that used much
// short-lived memory (opening a large file), so that the process keeps only
// what it still holds.
namespace sys {

void TrimHeap();

} // namespace sys
