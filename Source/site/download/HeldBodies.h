#pragma once
// Page bodies the download layer keeps in memory in place of their files,
// by file name, from the download until the walk is done with the page.
// Writing and reading back a file for every page costs more than the page's
// parse; the file is written only for a body that outgrows the room here or
// when a reader needs a real file.
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class CHeldBodies {
public:
    // A larger body goes to its file; so does one that would take the
    // bodies held together beyond kMaxTotalBytes.
    static constexpr std::size_t kMaxBodyBytes = std::size_t{4} << 20;
    static constexpr std::size_t kMaxTotalBytes = std::size_t{32} << 20;

    // How many bytes of the next body may be held.
    std::size_t Room() const;
    // Holds the body for fileName in place of any held before.
    void Hold(const std::string& fileName, std::string body);
    // False when no body was held for fileName.
    bool Release(const std::string& fileName);
    // The held body, to be read in place; nullopt when none is held. The
    // body must not be released or replaced while it is read.
    std::optional<std::string_view> View(const std::string& fileName) const;
    // A read-only stream over the held body, on the same terms; null when
    // none is held.
    std::FILE* Open(const std::string& fileName) const;
    // Writes a held body into its file and releases it; false when the file
    // cannot be written (the body stays held).
    bool WriteOut(const std::string& fileName);
    // Empty storage for the next body: that of the largest body released
    // since the last call, so that a crawl does not fault in fresh memory
    // for every page.
    std::string TakeSpare();

private:
    mutable std::mutex m_lock;
    std::unordered_map<std::string, std::string> m_bodies;
    std::size_t m_totalBytes = 0;
    std::string m_spare; // at most kMaxBodyBytes of capacity
};
