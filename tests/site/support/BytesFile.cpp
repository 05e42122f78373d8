/*
 * Builds stdio files for the scanners' tests: OpenBytes puts the given bytes in a temporary file,
 * while FailingFile makes a cookie-backed stream that gives bytes once and then fails. Both hand
 * back a FilePtr whose fclose, for the cookie stream, also frees the state behind it.
 */
#include "support/BytesFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

FilePtr OpenBytes(std::string_view bytes) {
    FilePtr file(std::tmpfile());
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        throw std::runtime_error("cannot make a temporary file");
    // Rewind so the reader starts at the first byte written.
    std::rewind(file.get());
    return file;
}

FilePtr FailingFile(std::string_view firstBytes) {
    struct State {
        std::string bytes;
        bool done = false;
    };
    cookie_io_functions_t io{};
    io.read = [](void* cookie, char* buffer, size_t size) -> ssize_t {
        auto* state = static_cast<State*>(cookie);
        if (state->done) {
            errno = EIO;
            return -1;
        }
        // The first read gives at most size bytes; any bytes beyond that are never returned,
        // because every later read fails with EIO.
        state->done = true;
        const size_t n = std::min(size, state->bytes.size());
        std::memcpy(buffer, state->bytes.data(), n);
        return static_cast<ssize_t>(n);
    };
    io.close = [](void* cookie) -> int {
        delete static_cast<State*>(cookie);
        return 0;
    };
    FilePtr file(fopencookie(new State{std::string(firstBytes)}, "r", io));
    if (!file)
        throw std::runtime_error("fopencookie failed");
    return file;
}
