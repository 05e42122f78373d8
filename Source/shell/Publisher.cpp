/*
 * Posts every regular file under a local folder to a publishing site. A file address copies into a
 * local folder; the other schemes upload each file with libcurl over FTP, FTPS, SFTP, SCP or
 * WebDAV on HTTP(S). Post lists the files sorted and hands them to CopyToFolder or Upload. Both
 * fill a PublishResult with the total and the files sent so far, plus the failing file and the
 * reason on failure. Sent records each file, reports progress and checks the cancel flag, which
 * the curl transfer callback also polls so that a transfer under way is aborted.
 */
#include "shell/Publisher.h"

#include "foundation/Log.h"
#include "platform/AsciiNoCase.h"

#include <QUrl>
#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>

namespace {

namespace fs = std::filesystem;

// Makes the global libcurl set-up run once per process, on the first upload.
std::once_flag g_curlReady;

// Each "/"-separated part percent-encoded, so that blanks, "#" and "?" in a
// file name stay part of the path.
std::string EncodePath(const std::string& path) {
    // For example, "my docs/a#1.html" becomes "my%20docs/a%231.html", with "/" left as it is.
    return QUrl::toPercentEncoding(QString::fromStdString(path), "/").toStdString();
}

std::string SchemeOf(const std::string& url) {
    const size_t colon = url.find("://");
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    for (char& c : scheme)
        c = FoldAsciiCase(c);
    return scheme;
}

// Server replies are thrown away. Returning the full size tells curl that all of it was taken.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

constexpr const char* kStoppedReason = "the publishing was stopped";

// A transfer under way ends when the post is cancelled.
int AbortWhenCancelled(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero return makes curl abort the transfer, and curl_easy_perform then fails.
    return static_cast<const std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

std::string KnownHostsFile() {
    const char* home = std::getenv("HOME");
    // Empty when HOME is unset or empty.
    return home && *home ? std::string(home) + "/.ssh/known_hosts" : std::string();
}

} // namespace

std::string PublishResult::Describe(const PublishSite& site) const {
    // A successful result has no description.
    if (ok)
        return {};
    std::string line =
        "publishing to \"" + site.name + "\" (" + CPublisher::SafeUrl(site.url) + ") failed";
    if (!failedFile.empty())
        line += " at " + failedFile;
    line += ": " + reason + "; " + std::to_string(sent.size()) + " of " + std::to_string(total) +
            " files were sent";
    // Line breaks from server or library text become blanks, so the description stays on one line.
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

bool CPublisher::ListFiles(const std::string& folder, std::vector<std::string>& files) {
    files.clear();
    std::error_code error;
    fs::recursive_directory_iterator it(folder, error), end;
    if (error)
        return false;
    // An error while walking the folder fails the whole listing instead of posting part of it.
    for (; it != end; it.increment(error)) {
        if (error)
            return false;
        std::error_code ignored;
        // Only regular files are listed, relative to folder and with "/" separators, e.g.
        // "img/a.png".
        if (it->is_regular_file(ignored))
            files.push_back(it->path().lexically_relative(folder).generic_string());
    }
    // Sorted, so files are posted in name order.
    std::sort(files.begin(), files.end());
    return true;
}

std::string CPublisher::SafeUrl(const std::string& url) {
    // Strips the user name and password from an address that is shown or logged.
    return QUrl(QString::fromStdString(url))
        .toString(QUrl::RemoveUserInfo | QUrl::FullyEncoded)
        .toStdString();
}

PublishResult CPublisher::Post(const std::string& localFolder, const PublishSite& site) const {
    PublishResult result;
    std::vector<std::string> files;
    if (!ListFiles(localFolder, files)) {
        result.reason = "cannot read the folder " + localFolder;
        return result;
    }
    g_theLog.Printf(LOG_STARTUP, "CPublisher::Post %zu files of %s to %s\n", files.size(),
                    localFolder.c_str(), SafeUrl(site.url).c_str());
    if (SchemeOf(site.url) == "file")
        return CopyToFolder(localFolder, site.url, files);
    return Upload(localFolder, site, files);
}

bool CPublisher::Sent(PublishResult& result, const std::string& file) const {
    result.sent.push_back(file);
    if (m_progress)
        m_progress(result.sent.size(), result.total);
    // The last file still completes the post after a cancel, so a post stopped at the very end
    // counts as done.
    if (!m_cancelled || result.sent.size() == result.total)
        return true;
    result.reason = kStoppedReason;
    return false;
}

PublishResult CPublisher::CopyToFolder(const std::string& localFolder, const std::string& target,
                                       const std::vector<std::string>& files) const {
    PublishResult result;
    result.total = files.size();
    const QUrl url(QString::fromStdString(target));
    // An address that is not a local file gives an empty folder, which is refused below.
    const std::string folder = url.isLocalFile() ? url.toLocalFile().toStdString() : std::string();
    if (folder.empty()) {
        result.reason = "the address names no local folder";
        return result;
    }
    for (const std::string& file : files) {
        const fs::path to = fs::path(folder) / file;
        // A partial file never stands under the final name.
        const fs::path part = to.string() + ".part";
        std::error_code error;
        fs::create_directories(to.parent_path(), error);
        if (!error)
            fs::copy_file(fs::path(localFolder) / file, part, fs::copy_options::overwrite_existing,
                          error);
        if (!error)
            fs::rename(part, to, error);
        if (error) {
            std::error_code ignored;
            // Removes the leftover part file after any failing step.
            fs::remove(part, ignored);
            result.failedFile = file;
            result.reason = error.message();
            return result;
        }
        if (!Sent(result, file))
            return result;
    }
    result.ok = true;
    return result;
}

PublishResult CPublisher::Upload(const std::string& localFolder, const PublishSite& site,
                                 const std::vector<std::string>& files) const {
    PublishResult result;
    result.total = files.size();
    const std::string scheme = SchemeOf(site.url);
    const bool dav = scheme == "http" || scheme == "https";
    if (!dav && scheme != "ftp" && scheme != "ftps" && scheme != "sftp" && scheme != "scp") {
        result.reason = "the address's scheme is not one the program posts with";
        return result;
    }
    std::call_once(g_curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        result.reason = "the network library cannot be started";
        return result;
    }
    CURL* handle = curl.get();
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    // Keeps libcurl from using signals, as it runs here on a worker thread.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
    // A transfer slower than 1 byte per second for 60 seconds fails instead of hanging.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Discard);
    // Turns on the transfer callback, so the cancel flag is checked during each transfer.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, AbortWhenCancelled);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &m_cancelled);
    // Passwords come only from ~/.netrc, never from the settings.
    curl_easy_setopt(handle, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
    if (!site.user.empty())
        curl_easy_setopt(handle, CURLOPT_USERNAME, site.user.c_str());
    if (!m_caFile.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, m_caFile.c_str());
    // FTP and SFTP uploads create missing remote folders, and libcurl retries the change of folder
    // once if creating one fails.
    curl_easy_setopt(handle, CURLOPT_FTP_CREATE_MISSING_DIRS,
                     static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    const std::string knownHosts = KnownHostsFile();
    if (scheme == "sftp" || scheme == "scp") {
        curl_easy_setopt(
            handle, CURLOPT_SSH_AUTH_TYPES,
            static_cast<long>(CURLSSH_AUTH_PUBLICKEY | CURLSSH_AUTH_AGENT | CURLSSH_AUTH_PASSWORD));
        // Without a known host key the server is refused.
        curl_easy_setopt(handle, CURLOPT_SSH_KNOWNHOSTS, knownHosts.c_str());
        if (!site.keyFile.empty())
            curl_easy_setopt(handle, CURLOPT_SSH_PRIVATE_KEYFILE, site.keyFile.c_str());
    }
    if (dav)
        curl_easy_setopt(handle, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY));

    std::string base = site.url;
    if (base.empty() || base.back() != '/')
        base += '/';

    // Fails the result with the transfer's reason; true when it succeeded.
    const auto perform = [&](const std::string& file, bool httpCreated) {
        // Cleared so that no message left from an earlier file is added to this failure.
        errorText[0] = '\0';
        const CURLcode code = curl_easy_perform(handle);
        if (code != CURLE_OK) {
            result.failedFile = file;
            // After a cancel the reason is the stop, not the library's abort error.
            result.reason = m_cancelled ? kStoppedReason : curl_easy_strerror(code);
            if (errorText[0] != '\0' && !m_cancelled)
                result.reason += std::string(" (") + errorText + ")";
            return false;
        }
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        // MKCOL answers 405 for a collection that exists already.
        if (dav && (status < 200 || status > 299) && !(httpCreated && status == 405)) {
            result.failedFile = file;
            result.reason = "the server answered " + std::to_string(status);
            return false;
        }
        return true;
    };

    if (dav) {
        // WebDAV makes no folders by itself: each one first, parents before
        // children.
        std::set<std::string> folders;
        // For example, "a/b/c.html" adds "a/b" and "a". The set orders "a" before "a/b", so
        // parents are made first.
        for (const std::string& file : files)
            for (fs::path dir = fs::path(file).parent_path(); !dir.empty(); dir = dir.parent_path())
                folders.insert(dir.generic_string());
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "MKCOL");
        for (const std::string& dir : folders) {
            const std::string url = base + EncodePath(dir) + "/";
            curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
            // A folder that fails is reported with a trailing "/".
            if (!perform(dir + "/", true))
                return result;
        }
        // Null restores the request method that curl chooses itself, PUT once UPLOAD is set.
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, nullptr);
    }

    // The same handle is reused for each file, with only the address, source and size changed.
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    for (const std::string& file : files) {
        const std::string local = localFolder + "/" + file;
        const std::unique_ptr<FILE, FileCloser> in(std::fopen(local.c_str(), "rb"));
        std::error_code error;
        const auto size = fs::file_size(local, error);
        if (!in || error) {
            result.failedFile = file;
            result.reason = "cannot read " + local;
            return result;
        }
        const std::string url = base + EncodePath(file);
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_READDATA, in.get());
        // Gives curl the exact size, so it knows the length before sending.
        curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
        if (!perform(file, false))
            return result;
        // Checked after each file that was sent, so a cancel stops the post between files.
        if (!Sent(result, file))
            return result;
    }
    result.ok = true;
    return result;
}
