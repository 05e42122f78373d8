#pragma once
// A generated map file written through a checked stream: every write, the
// flush and the close are checked, so a full disk or a lost folder is an
// error naming the file instead of a truncated map reported as saved.
#include <cstdio>
#include <string>
#include <string_view>

class CMapPageStream {
public:
    // Creates or truncates path. Failure: CWriteError naming it.
    explicit CMapPageStream(std::string path);
    // Closes without reporting: the stream was abandoned after an error.
    ~CMapPageStream();
    CMapPageStream(const CMapPageStream&) = delete;
    CMapPageStream& operator=(const CMapPageStream&) = delete;

    const std::string& GetPath() const { return m_path; }

    // Failure: CWriteError naming the file.
    CMapPageStream& operator<<(std::string_view text);
    CMapPageStream& operator<<(int value);
    // Flushes and closes. Failure: CWriteError naming the file.
    void Close();

private:
    [[noreturn]] void Fail(int err) const;

    std::string m_path;
    std::FILE* m_file = nullptr;
};
