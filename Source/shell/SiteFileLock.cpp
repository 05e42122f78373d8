#include "shell/SiteFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

CSiteFileLock::~CSiteFileLock() { Release(); }

bool CSiteFileLock::Acquire(const std::string& siteFile, std::string& problem) {
    Release();
    const std::string path = siteFile + ".lock";
    // The holder removes the lock file when it ends; a lock taken on a file
    // removed meanwhile guards nothing, so take it again on the new one.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            problem = "cannot make the lock file " + path + ": " + std::strerror(errno);
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            problem = error == EWOULDBLOCK ? "another run is updating " + siteFile
                                           : "cannot lock " + path + ": " + std::strerror(error);
            return false;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_fd = fd;
            m_path = path;
            return true;
        }
        ::close(fd);
    }
    problem = "cannot lock " + path;
    return false;
}

void CSiteFileLock::Release() {
    if (m_fd < 0)
        return;
    ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}
