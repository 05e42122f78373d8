/*
 * Splits and rewrites slash-separated paths around NameStart, the index just past the last '/'.
 */
#include "foundation/PathUtil.h"

namespace {

std::size_t NameStart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    // Without a slash the whole path is the name: "a.txt" starts at 0, while "dir/a.txt" starts at
    // 4.
    return slash == std::string_view::npos ? 0 : slash + 1;
}

} // namespace

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
    const std::size_t nameStart = NameStart(path);
    const std::size_t dot = path.rfind('.');
    // A leading dot names a hidden file; it starts no extension.
    const bool hasExtension = dot != std::string_view::npos && dot > nameStart;
    // A dot before nameStart lies in a folder name and is ignored: "v1.2/readme" with "txt"
    // becomes "v1.2/readme.txt", and ".profile" becomes ".profile.txt".
    std::string out(path.substr(0, hasExtension ? dot : path.size()));
    // An empty extension only strips the old one, and an extension that brings its own dot gets no
    // second one.
    if (!extension.empty() && extension.front() != '.')
        out += '.';
    out += extension;
    return out;
}

std::string GetFileNameOfPath(std::string_view path) {
    return std::string(path.substr(NameStart(path)));
}

std::string GetFolderOfPath(std::string_view path) {
    // The folder keeps its trailing slash, and a bare name gives an empty string.
    return std::string(path.substr(0, NameStart(path)));
}
