#pragma once
// An exclusive lock on a site file for a whole unattended run, so that two
// scheduled runs never update the same file at once. The lock is held on
// the file itself, so every name of it (links, hard links) shares it, and
// no lock file is left beside it.
#include <string>

class CSiteFileLock {
public:
    CSiteFileLock() = default;
    ~CSiteFileLock();
    CSiteFileLock(const CSiteFileLock&) = delete;
    CSiteFileLock& operator=(const CSiteFileLock&) = delete;

    // False when another process holds the lock, or the site file cannot
    // be opened or is no regular file; problem then says which.
    bool Acquire(const std::string& siteFile, std::string& problem);
    void Release();

private:
    int m_fd = -1;
};
