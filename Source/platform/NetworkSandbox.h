#pragma once
// Work that must never reach the network (a parser that would otherwise
// fetch what a document names) runs on a thread of its own whose sockets
// the kernel refuses.
#include <functional>

// Runs work on a new thread that cannot create or connect sockets, and
// waits for it; an exception from work is thrown here. False, with work not
// run, when the kernel cannot restrict the thread.
bool RunWithoutNetwork(const std::function<void()>& work);
