/*
 * Copies, moves and deletes the files of a folder with std::filesystem, turning each
 * std::error_code into a Win32-style code through CodeOf. A copy goes through a temporary file in
 * the target folder, which is then renamed over the destination. A move tries a plain rename first
 * and falls back to that copy plus removing the source when the two paths lie on different file
 * systems. The folder-wide functions keep going after a failed entry and report the last entry's
 * failure, unless advancing the directory iterator failed.
 */
#include "foundation/FolderUtil.h"

#include "platform/SystemError.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

uint32_t CodeOf(const std::error_code& ec) { return sys::Win32CodeFromErrno(ec.value()); }

// Copies through a temporary name in the target folder, so that a failed
// copy never leaves a partial file and a link in the target's place is
// replaced rather than written through.
std::error_code CopyFileReplacing(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // The temporary name lies in the destination's own folder, so the rename never crosses file
    // systems. The process id keeps two processes copying the same name apart: report.html copied
    // by process 4242 goes through .~report.html.4242.
    const fs::path temporary =
        to.parent_path() / (".~" + to.filename().string() + "." + std::to_string(getpid()));
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(temporary, to, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
    return ec;
}

std::error_code MoveFileReplacing(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    // Only a cross-device error (EXDEV) falls back to copying; success or any other rename error
    // is returned as it is.
    if (ec.value() != EXDEV)
        return ec;
    ec = CopyFileReplacing(from, to);
    if (!ec)
        fs::remove(from, ec);
    return ec;
}

} // namespace

uint32_t CopyFolderFiles(const std::string& target, const std::string& source, bool move) {
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec)
        return CodeOf(ec);
    fs::directory_iterator it(source, ec);
    if (ec)
        return CodeOf(ec);
    uint32_t result = 0;
    // An error while advancing the iterator lands in ec, and the return reports it in preference
    // to any entry's failure.
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        std::error_code entryError;
        // Both tests share entryError. is_regular_file follows links, so a link to a regular file
        // passes it, and only is_symlink skips that link.
        if (!it->is_regular_file(entryError) || it->is_symlink(entryError))
            continue;
        const fs::path to = fs::path(target) / it->path().filename();
        entryError = move ? MoveFileReplacing(it->path(), to) : CopyFileReplacing(it->path(), to);
        if (entryError)
            result = CodeOf(entryError);
    }
    return ec ? CodeOf(ec) : result;
}

uint32_t DeleteFolderContents(const std::string& folder) {
    fs::path path = fs::path(folder).lexically_normal();
    // Without its trailing "/", so that a link in the folder's place is seen
    // as a link rather than followed.
    if (!path.has_filename())
        path = path.parent_path();
    // Tested after normalising, so "/", "/.." or an empty path never reaches remove_all;
    // relative_path is empty only for a root.
    if (folder.empty() || !path.is_absolute() || path.relative_path().empty())
        return sys::kInvalidParameter;
    std::error_code ec;
    // A folder that is itself a link is refused here; iterating it would list the entries of the
    // link's target.
    if (fs::is_symlink(path, ec))
        return sys::kAccessDenied;
    fs::directory_iterator it(path, ec);
    if (ec)
        return CodeOf(ec);
    uint32_t result = 0;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        std::error_code entryError;
        // remove_all removes a link entry itself, not what it points to.
        fs::remove_all(it->path(), entryError);
        if (entryError)
            result = CodeOf(entryError);
    }
    return ec ? CodeOf(ec) : result;
}

bool CreateFolderFromTemplate(const std::string& folder, const std::string& templateFolder) {
    // The copy's code is dropped: only whether folder is a directory afterwards decides the
    // result.
    CopyFolderFiles(folder, templateFolder, false);
    std::error_code ec;
    return fs::is_directory(folder, ec);
}
