// WHOIS look-ups against loopback servers, and reading dates from replies.
#include "checking/Whois.h"
#include "foundation/AppHost.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A WHOIS server on a loopback port that answers every connection as told.
class FakeWhoisServer {
public:
    enum class Mode { Reply, CloseAtOnce, Silent, Endless, Slow };

    // On 127.0.0.1, or on another loopback address at a given port.
    explicit FakeWhoisServer(Mode mode, std::string reply = {}, const char* host = "127.0.0.1",
                             uint16_t port = 0)
        : m_mode(mode), m_reply(std::move(reply)) {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Port 0 lets the system choose a free port, which getsockname reads back. A given port
        // lets servers on different 127.0.0.x addresses share one Config port.
        address.sin_port = htons(port);
        inet_pton(AF_INET, host, &address.sin_addr);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_listener, 8);
        // The thread starts after listen, so a client may connect as soon as the constructor
        // returns.
        m_thread = std::thread([this] { Serve(); });
    }
    ~FakeWhoisServer() {
        // m_stop is set first, then shutdown wakes the blocked accept so it fails and Serve
        // returns. The sleeping loops check m_stop every 20 ms, so join does not wait long.
        m_stop = true;
        shutdown(m_listener, SHUT_RDWR);
        close(m_listener);
        m_thread.join();
    }
    uint16_t Port() const { return m_port; }
    // Counts every accepted connection, including those closed at once without reading.
    int Connections() const { return m_connections; }
    std::vector<std::string> Requests() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_requests;
    }

private:
    void Serve() {
        while (!m_stop) {
            // Connections are served one after another: while a Silent or Slow server holds one,
            // the next waits in the backlog of 8.
            const int client = accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            ++m_connections;
            if (m_mode != Mode::CloseAtOnce) {
                std::string request;
                char buffer[256];
                // The request is read until it holds a newline or the client closes; what was read
                // is recorded either way.
                while (request.find('\n') == std::string::npos) {
                    const ssize_t n = recv(client, buffer, sizeof buffer, 0);
                    if (n <= 0)
                        break;
                    request.append(buffer, static_cast<std::size_t>(n));
                }
                // Requests() reads the vector from the test's thread, so both sides take the lock.
                std::lock_guard<std::mutex> lock(m_lock);
                m_requests.push_back(request);
            }
            // Slow waits 75 × 20 ms = 1.5 s before its reply, checking m_stop on each step.
            if (m_mode == Mode::Slow)
                for (int i = 0; i < 75 && !m_stop; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (m_mode == Mode::Reply || m_mode == Mode::Slow) {
                // MSG_NOSIGNAL keeps a send to a client that has already closed from raising
                // SIGPIPE in the test process.
                send(client, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
            } else if (m_mode == Mode::Silent) {
                // Silent keeps the connection open without a word until the server stops.
                while (!m_stop)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } else if (m_mode == Mode::Endless) {
                const std::string block(4096, 'x');
                // Endless sends 4096-byte blocks until a send fails, as when the client closes, or
                // until the server stops.
                while (!m_stop && send(client, block.data(), block.size(), MSG_NOSIGNAL) > 0) {
                }
            }
            close(client);
        }
    }

    Mode m_mode;
    std::string m_reply;
    int m_listener;
    uint16_t m_port = 0;
    std::thread m_thread;
    // These counters are atomics because the test's thread writes or reads them while the server's
    // thread does too.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_lock;
    std::vector<std::string> m_requests;
};

// A port on which nothing listens.
uint16_t ClosedPort() {
    // The server is destroyed on return, closing its listener, so nothing listens on the port it
    // was given.
    FakeWhoisServer server(FakeWhoisServer::Mode::CloseAtOnce);
    return server.Port();
}

CWhois::Config Loopback(uint16_t port, int servers = 1) {
    CWhois::Config config;
    // Repeated copies of one address let a test count the connections from repeated tries.
    config.servers.assign(static_cast<std::size_t>(servers), "127.0.0.1");
    config.port = port;
    // Short timeouts keep the tests quick: 2 s to connect, 1 s for a read and 3 s in total.
    config.connectTimeout = std::chrono::milliseconds(2000);
    config.readTimeout = std::chrono::milliseconds(1000);
    config.totalTimeout = std::chrono::milliseconds(3000);
    return config;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(WhoisTest, AsksOnceForEachDomainWithoutAFirstLabelWww) {
    FakeWhoisServer server(FakeWhoisServer::Mode::Reply,
                           "Domain: example.com\r\nCreated On: 25-Jan-2001\r\n");
    CWhois whois(Loopback(server.Port()));
    EXPECT_EQ(whois.QueryWhois("www.example.com"),
              "Domain: example.com\r\nCreated On: 25-Jan-2001\r\n");
    // The creation date comes from the reply's Created On line. The expiry falls back to
    // 2200-01-01 because the reply has none.
    EXPECT_EQ(whois.GetDomainCreationDate("example.com"), LocalMidnight(2001, 1, 25));
    EXPECT_EQ(whois.GetDomainExpiryDate("www.example.com"), LocalMidnight(2200, 1, 1));
    // Three calls gave one request and one connection: the reply for example.com is kept and
    // reused.
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"example.com \r\n"});
    EXPECT_EQ(server.Connections(), 1);
    // Inside a name "www." is part of it.
    for (const char* host : {"newww.example.com", "a.www.example.com", "wwwx.example.com"})
        whois.QueryWhois(host);
    EXPECT_EQ(server.Requests(),
              (std::vector<std::string>{"example.com \r\n", "newww.example.com \r\n",
                                        "a.www.example.com \r\n", "wwwx.example.com \r\n"}));
}

TEST(WhoisTest, OnlyDomainNamesAreSent) {
    FakeWhoisServer server(FakeWhoisServer::Mode::Reply, "x");
    CWhois whois(Loopback(server.Port()));
    for (const char* host : {"192.168.1.1",
                             "a b.com",
                             "evil.com\r\nother",
                             "[::1]",
                             "",
                             "www.",
                             "::1",
                             "10.0.0.1.",
                             "localhost",
                             "LocalHost",
                             "intranet",
                             "www.intranet",
                             "x.localhost",
                             "printer.local",
                             "db.internal",
                             "nas.lan",
                             "router.home.arpa",
                             "home.arpa",
                             "t.test",
                             "newww.x.example",
                             "example",
                             "y.invalid",
                             "NAS.LAN."}) {
        // Each name is refused before any connection: literal addresses, spaces, control
        // characters, the empty name, single labels, and local or reserved suffixes, in any case
        // and with a trailing dot. The creation date then falls back to 1995-01-01.
        EXPECT_EQ(whois.QueryWhois(host), "") << host;
        EXPECT_EQ(whois.GetDomainCreationDate(host), LocalMidnight(1995, 1, 1)) << host;
    }
    EXPECT_EQ(server.Connections(), 0);
    // The suffix decides, not the first label: an xn-- label and a first label local are both
    // sent.
    EXPECT_EQ(whois.QueryWhois("xn--bcher-kva.example.org"), "x");
    EXPECT_EQ(whois.QueryWhois("local.example.net"), "x");
}

TEST(WhoisTest, ServersThatFailGiveWayToTheNext) {
    FakeWhoisServer closing(FakeWhoisServer::Mode::CloseAtOnce);
    FakeWhoisServer answering(FakeWhoisServer::Mode::Reply, "answer", "127.0.0.2", closing.Port());
    CWhois::Config config = Loopback(closing.Port());
    config.servers = {"127.0.0.1", "127.0.0.2", "127.0.0.1"};
    CWhois whois(config);
    // The first server closes at once, the second answers, and the third is never tried: one
    // connection each.
    EXPECT_EQ(whois.QueryWhois("example.org"), "answer");
    EXPECT_EQ(closing.Connections(), 1);
    EXPECT_EQ(answering.Connections(), 1);

    CWhois first(Loopback(closing.Port(), 2));
    EXPECT_EQ(first.QueryWhois("example.org"), "");
    // Both tries go to the closing server, so 1 + 2 = 3 connections, and the result is empty.
    EXPECT_EQ(closing.Connections(), 3);
    // Empty replies are remembered too.
    EXPECT_EQ(first.QueryWhois("example.org"), "");
    EXPECT_EQ(closing.Connections(), 3);

    const auto start = std::chrono::steady_clock::now();
    CWhois refused(Loopback(ClosedPort(), 3));
    EXPECT_EQ(refused.QueryWhois("example.org"), "");
    // Three servers that refuse the connection still end the query well within 5 s.
    EXPECT_LT(SecondsSince(start), 5.0);
    EXPECT_EQ(refused.GetDomainCreationDate("example.org"), LocalMidnight(1995, 1, 1));
}

TEST(WhoisTest, SilentAndEndlessServersAreCutOff) {
    {
        FakeWhoisServer silent(FakeWhoisServer::Mode::Silent);
        const auto start = std::chrono::steady_clock::now();
        CWhois whois(Loopback(silent.Port()));
        // A silent server yields an empty reply once Loopback's timeouts run out, well within 10
        // s.
        EXPECT_EQ(whois.QueryWhois("example.net"), "");
        EXPECT_LT(SecondsSince(start), 10.0);
    }
    {
        FakeWhoisServer endless(FakeWhoisServer::Mode::Endless);
        CWhois::Config config = Loopback(endless.Port());
        config.maxReply = 10000;
        CWhois whois(config);
        // maxReply caps the bytes kept: exactly 10000 of the endless stream.
        EXPECT_EQ(whois.QueryWhois("example.net").size(), 10000u);
    }
}

// Six servers that accept and stay silent, or answer too late, or whose
// names do not resolve: the look-up of a host ends within its bound with
// the default dates, however long each server may take.
TEST(WhoisTest, TheWholeLookUpOfAHostIsBounded) {
    FakeWhoisServer first(FakeWhoisServer::Mode::Silent);
    std::vector<std::unique_ptr<FakeWhoisServer>> silent;
    for (const char* host : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"})
        silent.push_back(std::make_unique<FakeWhoisServer>(FakeWhoisServer::Mode::Silent,
                                                           std::string(), host, first.Port()));
    CWhois::Config config = Loopback(first.Port());
    config.servers = {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"};
    // A read could wait 10 s on each of six servers, so the 1 s host bound must end the look-up
    // first.
    config.readTimeout = std::chrono::milliseconds(10000);
    config.hostTimeout = std::chrono::milliseconds(1000);
    {
        CWhois whois(config);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(whois.GetDomainCreationDate("example.net"), LocalMidnight(1995, 1, 1));
        EXPECT_LT(SecondsSince(start), 8.0);
    }
    {
        FakeWhoisServer slow(FakeWhoisServer::Mode::Slow, "Created On: 25-Jan-2001\n");
        CWhois::Config slowConfig = Loopback(slow.Port());
        // 500 ms is shorter than the slow server's 1.5 s wait, so its reply comes too late.
        slowConfig.hostTimeout = std::chrono::milliseconds(500);
        CWhois whois(slowConfig);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(whois.GetDomainCreationDate("example.net"), LocalMidnight(1995, 1, 1));
        EXPECT_LT(SecondsSince(start), 8.0);
        // Given the time, the same server's answer is read.
        slowConfig.hostTimeout = std::chrono::milliseconds(20000);
        // Loopback's read timeout of 1 s is also under the 1.5 s wait, so it must be raised too.
        slowConfig.readTimeout = std::chrono::milliseconds(20000);
        EXPECT_EQ(CWhois(slowConfig).GetDomainCreationDate("example.net"),
                  LocalMidnight(2001, 1, 25));
    }
    {
        // Names under .invalid do not resolve, yet two such servers must still end quickly.
        config.servers = {"whois.nowhere.invalid", "whois.nowhere.invalid"};
        CWhois whois(config);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(whois.QueryWhois("example.net"), "");
        EXPECT_LT(SecondsSince(start), 8.0);
    }
}

TEST(WhoisTest, AStoppingCrawlEndsTheWait) {
    FakeWhoisServer silent(FakeWhoisServer::Mode::Silent);
    CWhois::Config config = Loopback(silent.Port());
    config.readTimeout = std::chrono::milliseconds(30000);
    config.totalTimeout = std::chrono::milliseconds(30000);
    config.hostTimeout = std::chrono::milliseconds(30000);
    CWhois whois(config);
    // exchange keeps the previous state so it can be restored, so later tests do not see a
    // stopping app.
    const int previous = g_appState.exchange(kAppCrawling);
    std::thread stopper([] {
        // After 300 ms the app is marked stopping; the query, allowed to wait 30 s, must end well
        // before that.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        g_appState = kAppStopping;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(whois.QueryWhois("example.net"), "");
    stopper.join();
    g_appState = previous;
    EXPECT_LT(SecondsSince(start), 20.0);
}

TEST(WhoisTest, FindWhoisDateTable) {
    const int64_t fallback = 12345;
    const struct {
        const char* reply;
        int64_t expected;
    } cases[] = {
        {"created on: 25-jan-2001\n", LocalMidnight(2001, 1, 25)},
        {"created:\t01 dec 1999 extra", LocalMidnight(1999, 12, 1)},
        {"creation date: 2001-01-25t00:00:00z", fallback},
        {"created on: 25-01-2001", fallback},
        {"created: 3-jan-2000\ncreation date: 4-feb-2001", LocalMidnight(2001, 2, 4)},
        {"created on: 32-jan-2001", fallback},
        {"created on: 00-jan-1899", fallback},
        {"created on: 1-jan-1899", fallback},
        {"created on: 99999999999999999999-jan-2001", fallback},
        {"created on: 1-jan-99999999999999", fallback},
        {"created on: 25-january-2001", fallback},
        {"created on: 25-jan", fallback},
        {"created on:", fallback},
        {"nothing here", fallback},
        {"", fallback},
    };
    // A date here is a day, a three-letter month and a year, joined by - or white space. ISO,
    // numeric-month, full-month and year-less forms give the fallback. So do day 0 or 32, year
    // 1899, and digit runs too long for a number. Where both created and creation date appear, the
    // creation date of 2001 is taken.
    for (const auto& c : cases)
        EXPECT_EQ(FindWhoisDate(kWhoisCreationKeywords, c.reply, fallback), c.expected) << c.reply;
    // The expiry keywords read an expires line in the same form.
    EXPECT_EQ(FindWhoisDate(kWhoisExpiryKeywords, "expires: 7-mar-2030", fallback),
              LocalMidnight(2030, 3, 7));
}

} // namespace
