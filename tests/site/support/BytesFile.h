#pragma once
// An open file holding given bytes, for the scanners' tests.
#include <cstdio>
#include <memory>
#include <string_view>

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A temporary file with the bytes, positioned at its start.
FilePtr OpenBytes(std::string_view bytes);

// A file whose first read gives the bytes and every later read fails.
FilePtr FailingFile(std::string_view firstBytes);
