/*
 * Starts real sshd, vsftpd and nginx servers on loopback ports for the publishing tests. Each
 * server's Start first checks that its binary is executable. It then writes a config into the
 * test's folder on a port from ClosedLoopbackPort and hands the command to ChildServer::Start.
 * That call spawns the server with its output in a log file and polls the port until it accepts
 * connections. On any failure skipReason gets a reason, including the log's contents when the
 * server did not come up. ChildServer kills and reaps its child in Kill or in its destructor.
 */
#include "support/PublishServers.h"

#include "harness/LoopbackServer.h"
#include "harness/TempDir.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Checks with access(X_OK) that path can be run. Otherwise it fills skipReason with the package to
// install and returns false.
bool Executable(const std::string& path, std::string& skipReason, const char* package) {
    if (::access(path.c_str(), X_OK) == 0)
        return true;
    skipReason = std::string(path) + " is missing: install the package " + package +
                 " (scripts/setup.sh does)";
    return false;
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Runs a short helper program to its end; true when it exited with 0.
bool RunToEnd(const std::vector<std::string>& argv) {
    // The pointers refer into argv's strings, so argv must outlive the spawn. The const_cast only
    // fits posix_spawn's char* const[] parameter.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // posix_spawn needs the argument array ended by a null pointer.
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn takes args[0] as a path and does not search PATH. The child inherits this
    // process's environment.
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return false;
    int status = 0;
    // A child ended by a signal, or one whose waitpid fails, counts as a failure just like a
    // nonzero exit code.
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

ChildServer::~ChildServer() { Kill(); }

// The child's stdin reads /dev/null, and stdout goes to logFile, truncated first. stderr is
// duplicated from fd 1, so both streams land in the one log that the callers quote in skipReason.
bool ChildServer::Start(const std::vector<std::string>& argv, const std::string& logFile,
                        int port) {
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int error = posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Resetting m_pid keeps Kill from signalling a process that was never started.
    if (error != 0) {
        m_pid = -1;
        return false;
    }
    // 200 attempts with 100 ms between them bound the wait at about 20 s.
    for (int i = 0; i < 200; ++i) {
        if (Accepts(port))
            return true;
        int status = 0;
        // WNOHANG lets a server that exits early, for example on a bad config, be noticed and
        // reaped at once. Clearing m_pid then stops Kill from signalling a pid that may have been
        // reused.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // After the time-out m_pid stays set, so Kill or the destructor still ends the child.
    return false;
}

// m_pid <= 0 covers both a server that never started and one already ended. waitpid reaps the
// child so that no zombie remains.
void ChildServer::Kill() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}

bool SftpServer::Start(const fs::path& dir, std::string& skipReason) {
    const std::string sshd = "/usr/sbin/sshd", keygen = "/usr/bin/ssh-keygen";
    if (!Executable(sshd, skipReason, "openssh-server") ||
        !Executable(keygen, skipReason, "openssh-client"))
        return false;
    // sshd insists on its privilege-separation folder.
    std::error_code ignored;
    // Only root can create /run/sshd. Errors are ignored, and a missing folder shows up later in
    // sshd.log.
    if (::geteuid() == 0)
        fs::create_directories("/run/sshd", ignored);
    const fs::path hostKey = dir / "host_key";
    clientKey = (dir / "client_key").string();
    // Both keys are ed25519 with an empty passphrase. ssh-keygen writes the private key to the -f
    // path and the public key to the same path plus .pub.
    if (!RunToEnd({keygen, "-q", "-t", "ed25519", "-N", "", "-f", hostKey.string()}) ||
        !RunToEnd({keygen, "-q", "-t", "ed25519", "-N", "", "-f", clientKey})) {
        skipReason = "ssh-keygen failed";
        return false;
    }
    // The client's public key becomes the only authorized key. copy_file with default options
    // fails if authorized_keys already exists, so dir must be fresh.
    fs::copy_file(clientKey + ".pub", dir / "authorized_keys");
    const passwd* account = ::getpwuid(::geteuid());
    // When the current uid has no passwd entry, root is used as the login name.
    user = account ? account->pw_name : "root";
    port = ClosedLoopbackPort();
    // Password and keyboard-interactive logins are off, so only the key works. StrictModes no
    // keeps the test folder's permissions from blocking the key. PidFile none writes no pid file.
    WriteText(dir / "sshd_config",
              "Port " + std::to_string(port) + "\nListenAddress 127.0.0.1\nHostKey " +
                  hostKey.string() + "\nAuthorizedKeysFile " + (dir / "authorized_keys").string() +
                  "\nPasswordAuthentication no\n"
                  "KbdInteractiveAuthentication no\n"
                  "PubkeyAuthentication yes\nStrictModes no\nUsePAM no\n"
                  "PermitRootLogin prohibit-password\n"
                  "Subsystem sftp internal-sftp\nPidFile none\n");
    // The bracketed [host]:port form is how known_hosts names a server on a port other than 22.
    knownHostsLine =
        "[127.0.0.1]:" + std::to_string(port) + " " + ReadFileBytes(hostKey.string() + ".pub");
    // -D keeps sshd in the foreground as the child ChildServer tracks. -e sends its log to stderr,
    // which goes into sshd.log.
    if (!process.Start({sshd, "-D", "-e", "-f", (dir / "sshd_config").string()},
                       (dir / "sshd.log").string(), port)) {
        skipReason = "sshd did not start: " + ReadFileBytes(dir / "sshd.log");
        return false;
    }
    return true;
}

bool FtpServer::Start(const fs::path& dir, const fs::path& root, std::string& skipReason,
                      bool writable, bool anonymous) {
    const std::string vsftpd = "/usr/sbin/vsftpd";
    if (!Executable(vsftpd, skipReason, "vsftpd"))
        return false;
    // An empty folder for vsftpd's secure_chroot_dir.
    fs::create_directories(dir / "empty");
    port = ClosedLoopbackPort();
    const auto yesNo = [](bool b) { return std::string(b ? "YES" : "NO"); };
    // Local logins are disabled, so with anonymous set to NO no login succeeds. write_enable gates
    // every anonymous upload, mkdir and other write setting. background=NO keeps vsftpd as the
    // spawned child. run_as_launching_user lets it run without root.
    WriteText(dir / "vsftpd.conf",
              "listen=YES\nlisten_address=127.0.0.1\nlisten_port=" + std::to_string(port) +
                  "\nanonymous_enable=" + yesNo(anonymous) +
                  "\nlocal_enable=NO\nwrite_enable=" + yesNo(writable) +
                  "\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
                  "anon_other_write_enable=YES\nanon_root=" +
                  root.string() +
                  "\nno_anon_password=YES\nallow_writeable_chroot=YES\n"
                  "run_as_launching_user=YES\nbackground=NO\nseccomp_sandbox=NO\n"
                  "secure_chroot_dir=" +
                  (dir / "empty").string() + "\nanon_umask=022\npasv_address=127.0.0.1\n");
    if (!process.Start({vsftpd, (dir / "vsftpd.conf").string()}, (dir / "vsftpd.log").string(),
                       port)) {
        skipReason = "vsftpd did not start: " + ReadFileBytes(dir / "vsftpd.log");
        return false;
    }
    return true;
}

bool DavServer::Start(const fs::path& dir, const fs::path& root, std::string& skipReason,
                      bool writable) {
    const std::string nginx = "/usr/sbin/nginx";
    if (!Executable(nginx, skipReason, "nginx-light"))
        return false;
    // All of nginx's temporary body folders point here, inside the test's folder.
    fs::create_directories(dir / "body");
    port = ClosedLoopbackPort();
    const std::string body = (dir / "body").string();
    // daemon off and master_process off keep nginx as one foreground process that ChildServer can
    // kill. PUT and MKCOL are enabled only when writable is set. Bodies up to 100 MB are accepted.
    WriteText(dir / "nginx.conf",
              "daemon off;\nmaster_process off;\npid " + (dir / "nginx.pid").string() +
                  ";\nerror_log " + (dir / "error.log").string() +
                  ";\nevents {}\nhttp {\n  access_log off;\n  client_body_temp_path " + body +
                  ";\n  proxy_temp_path " + body + ";\n  fastcgi_temp_path " + body +
                  ";\n  server {\n    listen 127.0.0.1:" + std::to_string(port) + ";\n    root " +
                  root.string() + ";\n    location / { " +
                  (writable ? "dav_methods PUT MKCOL; " : "") +
                  "client_max_body_size 100m; }\n  }\n}\n");
    // -p makes dir nginx's prefix. -e sends early errors to start.log before the config's
    // error_log takes over.
    if (!process.Start({nginx, "-e", (dir / "start.log").string(), "-p", dir.string(), "-c",
                        (dir / "nginx.conf").string()},
                       (dir / "nginx.log").string(), port)) {
        // Both logs are quoted, because a failure may be reported in either one.
        skipReason = "nginx did not start: " + ReadFileBytes(dir / "nginx.log") +
                     ReadFileBytes(dir / "error.log");
        return false;
    }
    return true;
}
