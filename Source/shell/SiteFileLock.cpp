/*
 * Holds an exclusive flock on an open descriptor of the site file until Release or destruction
 * closes that descriptor. Acquire first drops any lock already held. On failure it leaves m_fd at
 * -1 and sets problem.
 */
#include "shell/SiteFileLock.h"

#include "platform/RegularFile.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

CSiteFileLock::~CSiteFileLock() { Release(); }

bool CSiteFileLock::Acquire(const std::string& siteFile, std::string& problem) {
    Release();
    const int fd = sys::OpenRegularFile(siteFile);
    if (fd < 0) {
        problem = "cannot open the site file " + siteFile + ": " +
                  (errno == EINVAL ? "not a regular file" : std::strerror(errno));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved before close, which may change it, so the message names the lock's own
        // error.
        const int error = errno;
        ::close(fd);
        problem = error == EWOULDBLOCK ? "another run is updating " + siteFile
                                       : "cannot lock " + siteFile + ": " + std::strerror(error);
        return false;
    }
    m_fd = fd;
    return true;
}

void CSiteFileLock::Release() {
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}
