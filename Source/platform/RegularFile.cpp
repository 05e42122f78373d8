#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sys {

int OpenRegularFile(const std::string& path) {
    // Not blocking, so that opening a pipe does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat info {};
    const int err = ::fstat(fd, &info) != 0  ? errno
                    : S_ISDIR(info.st_mode)  ? EISDIR
                    : !S_ISREG(info.st_mode) ? EINVAL
                                             : 0;
    if (err == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
        return fd;
    ::close(fd);
    errno = err != 0 ? err : errno;
    return -1;
}

} // namespace sys
