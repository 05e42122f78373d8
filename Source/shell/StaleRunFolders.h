#pragma once
// Run folders ("Zelvaro<pid>", "Zelvaro<pid>-XXXXXX") that processes which
// have ended left in the temporary folder: a killed run cannot remove its
// own.
#include <string>

// Removes the stale run folders of this user in tempRoot, except the one
// that holds keep (a kept restart state); returns how many it removed.
int RemoveStaleRunFolders(const std::string& tempRoot, const std::string& keep);
