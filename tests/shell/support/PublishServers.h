#pragma once
// Real upload servers on loopback for the publishing tests: OpenSSH's sshd
// (SFTP, with a host key and a client key made for the test), vsftpd (FTP,
// anonymous) and nginx (WebDAV). Each runs in the foreground as a child of
// the test, with its files in the test's folder, and is ended with it.
// Start() says why it cannot run (a missing package) in skipReason.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

class ChildServer {
public:
    ChildServer() = default;
    ~ChildServer();
    ChildServer(const ChildServer&) = delete;
    ChildServer& operator=(const ChildServer&) = delete;

    // Starts argv[0] with its output in logFile and waits (up to 20 s) until
    // port accepts connections; false when it did not come up.
    bool Start(const std::vector<std::string>& argv, const std::string& logFile, int port);
    // Ends the server now (SIGKILL): a connection cut half-way.
    void Kill();

private:
    pid_t m_pid = -1;
};

struct SftpServer {
    // A server whose only login is the test's key for the current user.
    bool Start(const std::filesystem::path& dir, std::string& skipReason);
    // The key the client logs in with, and the ~/.ssh/known_hosts line that
    // trusts the server.
    std::string clientKey;
    std::string knownHostsLine;
    std::string user;
    int port = 0;
    ChildServer process;
};

struct FtpServer {
    // Anonymous FTP rooted at root; read-only without writable; refusing
    // every login without anonymous.
    bool Start(const std::filesystem::path& dir, const std::filesystem::path& root,
               std::string& skipReason, bool writable = true, bool anonymous = true);
    int port = 0;
    ChildServer process;
};

struct DavServer {
    // WebDAV (PUT, MKCOL) on root; without writable, PUT and MKCOL are refused.
    bool Start(const std::filesystem::path& dir, const std::filesystem::path& root,
               std::string& skipReason, bool writable = true);
    int port = 0;
    ChildServer process;
};
