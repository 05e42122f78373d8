#include "support/BytesFile.h"

#include <stdexcept>

FilePtr OpenBytes(std::string_view bytes) {
    FilePtr file(std::tmpfile());
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        throw std::runtime_error("cannot make a temporary file");
    std::rewind(file.get());
    return file;
}
