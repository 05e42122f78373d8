#pragma once
// Opening a file named by a user or a document for reading: only a regular
// file is read, and naming a pipe or a device never blocks or reads for ever.
#include <string>

namespace sys {

// The descriptor of path opened read-only (blocking reads, closed on exec),
// or -1 with errno set: EISDIR for a folder, EINVAL for any other file that
// is not a regular one.
int OpenRegularFile(const std::string& path);

} // namespace sys
