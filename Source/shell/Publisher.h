#pragma once
// Posts a map's folder to a publishing site: every file below the folder,
// with its sub-folders, through libcurl (sftp, scp, ftp, ftps, WebDAV PUT
// with MKCOL for http and https) or by copying for file: targets. Nothing
// local is changed by it.
#include "shell/PublishSites.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

struct PublishResult {
    bool ok = false;
    // The relative paths posted, in order; on failure the ones sent before it.
    std::vector<std::string> sent;
    size_t total = 0; // files to post
    // On failure: the relative path that failed (empty when none was reached)
    // and why, with no credentials in it.
    std::string failedFile;
    std::string reason;
    // One line for a report: the site, the failed file, the reason and how
    // many files were sent. Empty on success.
    std::string Describe(const PublishSite& site) const;
};

class CPublisher {
public:
    // Extra CA file for https and ftps (tests); empty: the system's.
    explicit CPublisher(std::string caFile = {}) : m_caFile(std::move(caFile)) {}

    // Called after each file is posted, on the posting thread.
    void SetProgress(std::function<void(size_t sent, size_t total)> progress) {
        m_progress = std::move(progress);
    }
    // Ends a post running on another thread at its next step; the files
    // sent so far stay sent.
    void Cancel() { m_cancelled = true; }

    PublishResult Post(const std::string& localFolder, const PublishSite& site) const;

    // Relative paths of the regular files below folder, sorted, "/"-separated.
    // False when the folder cannot be read.
    static bool ListFiles(const std::string& folder, std::vector<std::string>& files);
    // The URL without a user or password, for messages and the log.
    static std::string SafeUrl(const std::string& url);

private:
    PublishResult CopyToFolder(const std::string& localFolder, const std::string& target,
                               const std::vector<std::string>& files) const;
    PublishResult Upload(const std::string& localFolder, const PublishSite& site,
                         const std::vector<std::string>& files) const;
    // After a file was sent; false (with the result failed) when cancelled.
    bool Sent(PublishResult& result, const std::string& file) const;

    std::string m_caFile;
    std::function<void(size_t, size_t)> m_progress;
    std::atomic<bool> m_cancelled = false;
};
