// Publishing a map folder to real servers on loopback: every file arrives
// byte for byte, and every failure is reported with the file it stopped at
// while the local folder stays as it was.
#include "harness/TempDir.h"
#include "shell/Publisher.h"
#include "support/PublishServers.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

using Tree = std::map<std::string, std::string>;

Tree ReadTree(const fs::path& root) {
    Tree tree;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file())
            tree[it->path().lexically_relative(root).generic_string()] = ReadFileBytes(it->path());
    return tree;
}

// A map folder with sub-folders, names that need encoding, and binary bytes.
struct MapFolder {
    MapFolder() {
        std::string binary;
        for (int i = 0; i < 4096; ++i)
            binary += static_cast<char>(i * 7);
        dir.Write("map/map.htm", "<html><img src=\"map.png\"></html>\n");
        dir.Write("map/map.png", binary);
        dir.Write("map/thumbs/a b#1 100%.png", binary.substr(17));
        dir.Write("map/sub/deeper/x.css", "body{}\r\n");
        dir.Write("map/empty.txt", "");
        before = ReadTree(Folder());
    }
    std::string Folder() const { return dir.File("map"); }
    bool Unchanged() const { return ReadTree(Folder()) == before; }

    TempDir dir;
    Tree before;
};

// The test's home: its ~/.ssh/known_hosts and ~/.netrc are the only ones read.
struct Home {
    Home() : env("HOME", dir.Path().c_str()) { fs::create_directories(dir.Path() / ".ssh"); }
    void TrustHost(const std::string& line) const { dir.Write(".ssh/known_hosts", line); }
    TempDir dir;
    ScopedEnv env;
};

void ExpectExactCopy(const MapFolder& map, const PublishSite& site, const fs::path& received) {
    const PublishResult result = CPublisher().Post(map.Folder(), site);
    ASSERT_TRUE(result.ok) << result.Describe(site);
    EXPECT_EQ(result.sent.size(), map.before.size());
    EXPECT_EQ(ReadTree(received), map.before);
    EXPECT_TRUE(map.Unchanged());
}

void ExpectFailure(const MapFolder& map, const PublishSite& site, bool atAFile = true) {
    const PublishResult result = CPublisher().Post(map.Folder(), site);
    EXPECT_FALSE(result.ok);
    const std::string line = result.Describe(site);
    EXPECT_NE(line.find("\"" + site.name + "\""), std::string::npos) << line;
    if (atAFile) {
        EXPECT_FALSE(result.failedFile.empty()) << line;
        EXPECT_NE(line.find(" at " + result.failedFile), std::string::npos) << line;
    }
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_TRUE(map.Unchanged());
}

TEST(PublisherTest, AFolderTargetGetsAnExactCopy) {
    MapFolder map;
    TempDir target;
    ExpectExactCopy(map, {"Local", "file://" + target.File("web site"), "", ""},
                    target.Path() / "web site");
}

TEST(PublisherTest, ATargetWithoutRoomFailsWithNothingLocalChangedAndNoPartLeft) {
    MapFolder map;
    TempDir target;
    // A file-size limit stands for a full disk: the 4 KB picture finds no
    // room, the small page before it does.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const PublishSite site{"Full", "file://" + target.File("www"), "", ""};
    const PublishResult result = CPublisher().Post(map.Folder(), site);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.Describe(site).find(" at " + result.failedFile), std::string::npos);
    EXPECT_TRUE(map.Unchanged());
    for (const auto& [file, bytes] : ReadTree(target.Path() / "www")) {
        EXPECT_FALSE(file.ends_with(".part")) << file;
        EXPECT_EQ(bytes, map.before.at(file)) << "only whole files stand under their names";
    }
}

TEST(PublisherTest, AnSftpServerGetsAnExactCopy) {
    Home home;
    TempDir server;
    SftpServer sftp;
    std::string skip;
    if (!sftp.Start(server.Path(), skip))
        GTEST_SKIP() << skip;
    home.TrustHost(sftp.knownHostsLine);
    MapFolder map;
    const std::string remote = server.File("www");
    ExpectExactCopy(map,
                    {"Sftp", "sftp://127.0.0.1:" + std::to_string(sftp.port) + remote, sftp.user,
                     sftp.clientKey},
                    remote);
}

TEST(PublisherTest, AnFtpServerGetsAnExactCopy) {
    Home home;
    TempDir server;
    fs::create_directories(server.Path() / "root");
    FtpServer ftp;
    std::string skip;
    if (!ftp.Start(server.Path(), server.Path() / "root", skip))
        GTEST_SKIP() << skip;
    MapFolder map;
    ExpectExactCopy(map, {"Ftp", "ftp://127.0.0.1:" + std::to_string(ftp.port) + "/pub/", "", ""},
                    server.Path() / "root" / "pub");
}

TEST(PublisherTest, AWebDavServerGetsAnExactCopy) {
    Home home;
    TempDir server;
    fs::create_directories(server.Path() / "root" / "site");
    DavServer dav;
    std::string skip;
    if (!dav.Start(server.Path(), server.Path() / "root", skip))
        GTEST_SKIP() << skip;
    MapFolder map;
    ExpectExactCopy(map, {"Dav", "http://127.0.0.1:" + std::to_string(dav.port) + "/site", "", ""},
                    server.Path() / "root" / "site");
}

TEST(PublisherTest, RefusedLoginsFailWithNothingLocalChanged) {
    Home home;
    MapFolder map;
    std::string skip;
    {
        TempDir server;
        FtpServer ftp;
        if (ftp.Start(server.Path(), server.Path(), skip, true, false))
            ExpectFailure(
                map, {"No anonymous", "ftp://127.0.0.1:" + std::to_string(ftp.port) + "/", "", ""});
    }
    {
        TempDir server;
        SftpServer sftp;
        if (sftp.Start(server.Path(), skip)) {
            const std::string url =
                "sftp://127.0.0.1:" + std::to_string(sftp.port) + server.File("www");
            // A key the server does not know, then a server whose host key
            // is not the one known.
            home.TrustHost(sftp.knownHostsLine);
            ExpectFailure(map, {"Wrong key", url, sftp.user, server.File("host_key")});
            home.TrustHost("[127.0.0.1]:" + std::to_string(sftp.port) + " " +
                           ReadFileBytes(sftp.clientKey + ".pub"));
            ExpectFailure(map, {"Unknown host", url, sftp.user, sftp.clientKey});
            EXPECT_FALSE(fs::exists(server.Path() / "www"));
        }
    }
    if (!skip.empty())
        GTEST_SKIP() << skip;
}

TEST(PublisherTest, ReadOnlyTargetsFailWithNothingLocalChanged) {
    Home home;
    MapFolder map;
    // Not even root may make a folder there.
    ExpectFailure(map, {"Proc", "file:///proc/zelvaro-publish", "", ""});
    std::string skip;
    {
        TempDir server;
        FtpServer ftp;
        if (ftp.Start(server.Path(), server.Path(), skip, false))
            ExpectFailure(map, {"Read-only FTP",
                                "ftp://127.0.0.1:" + std::to_string(ftp.port) + "/", "", ""});
    }
    {
        TempDir server;
        DavServer dav;
        if (dav.Start(server.Path(), server.Path(), skip, false))
            ExpectFailure(map, {"Read-only WebDAV",
                                "http://127.0.0.1:" + std::to_string(dav.port) + "/", "", ""});
    }
    if (!skip.empty())
        GTEST_SKIP() << skip;
}

// A WebDAV server that answers five requests (three folders, two files),
// then drops the connection in the middle of the next one.
class CuttingServer {
public:
    CuttingServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        ::listen(m_listener, 8);
        m_thread = std::thread([this] { Serve(); });
    }
    ~CuttingServer() {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }
    int port = 0;
    std::atomic<int> answered{0};

private:
    void Serve() {
        for (;;) {
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                return;
            std::string buffer;
            char chunk[4096];
            for (;;) {
                const size_t head = buffer.find("\r\n\r\n");
                if (head != std::string::npos) {
                    const size_t length = ContentLength(buffer.substr(0, head));
                    if (answered >= 5)
                        break;
                    if (buffer.size() >= head + 4 + length) {
                        buffer.erase(0, head + 4 + length);
                        const char reply[] = "HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n";
                        ::send(connection, reply, sizeof reply - 1, MSG_NOSIGNAL);
                        ++answered;
                        continue;
                    }
                }
                const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
                if (got <= 0)
                    break;
                buffer.append(chunk, static_cast<size_t>(got));
            }
            ::close(connection);
        }
    }
    static size_t ContentLength(const std::string& head) {
        const size_t at = head.find("Content-Length: ");
        return at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
    }
    int m_listener = -1;
    std::thread m_thread;
};

TEST(PublisherTest, AConnectionCutHalfWaySaysWhatWasSent) {
    Home home;
    MapFolder map;
    CuttingServer server;
    const PublishSite site{"Cut", "http://127.0.0.1:" + std::to_string(server.port) + "/", "", ""};
    const PublishResult result = CPublisher().Post(map.Folder(), site);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(server.answered, 5);
    EXPECT_EQ(result.sent, (std::vector<std::string>{"empty.txt", "map.htm"}));
    EXPECT_EQ(result.failedFile, "map.png");
    const std::string line = result.Describe(site);
    EXPECT_NE(line.find("at map.png"), std::string::npos) << line;
    EXPECT_NE(line.find("2 of 5 files were sent"), std::string::npos) << line;
    EXPECT_TRUE(map.Unchanged());
}

// Stop ends a post after the file under way: what was sent stays sent and
// is said, and a stop after the last file is no failure.
TEST(PublisherTest, AStopEndsThePostAfterTheFileUnderWay) {
    MapFolder map;
    for (const size_t stopAt : {size_t{2}, map.before.size()}) {
        TempDir target;
        CPublisher publisher;
        std::vector<std::pair<size_t, size_t>> steps;
        publisher.SetProgress([&](size_t sent, size_t total) {
            steps.emplace_back(sent, total);
            if (sent == stopAt)
                publisher.Cancel();
        });
        const PublishSite site{"Local", "file://" + target.File("web"), "", ""};
        const PublishResult result = publisher.Post(map.Folder(), site);
        EXPECT_EQ(result.sent.size(), stopAt);
        EXPECT_EQ(steps.back(), std::make_pair(stopAt, map.before.size()));
        EXPECT_EQ(result.ok, stopAt == map.before.size()) << result.Describe(site);
        if (!result.ok) {
            EXPECT_NE(result.Describe(site).find("stopped; 2 of 5 files were sent"),
                      std::string::npos)
                << result.Describe(site);
        }
        EXPECT_TRUE(map.Unchanged());
    }
}

TEST(PublisherTest, UrlsInMessagesCarryNoCredentials) {
    EXPECT_EQ(CPublisher::SafeUrl("ftp://me:secret@host/a b/"), "ftp://host/a%20b/");
    const PublishResult failed{false, {}, 3, "x.htm", "refused"};
    const std::string line = failed.Describe({"S", "sftp://me:pw@h/p", "", ""});
    EXPECT_EQ(line.find("pw"), std::string::npos) << line;
}

} // namespace
