#pragma once
// An exclusive lock on a site file for a whole unattended run, so that two
// scheduled runs never update the same file at once. The lock is held on
// "<site file>.lock": the site file itself is replaced by every save.
#include <string>

class CSiteFileLock {
public:
    CSiteFileLock() = default;
    ~CSiteFileLock();
    CSiteFileLock(const CSiteFileLock&) = delete;
    CSiteFileLock& operator=(const CSiteFileLock&) = delete;

    // False when another process holds the lock or the lock file cannot be
    // made; problem then says which.
    bool Acquire(const std::string& siteFile, std::string& problem);
    void Release();

private:
    std::string m_path;
    int m_fd = -1;
};
