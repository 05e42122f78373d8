#pragma once
// In-process HTTP and HTTPS servers on 127.0.0.1 for tests and benchmarks:
// scripted replies by path (statuses, headers, redirects, chunked, slow,
// stalled, silent and large bodies), and a raw server that answers every
// connection with exact bytes. Nothing here touches the network.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class TestCertificates;

struct LoopbackReply {
    int status = 200;
    std::string contentType = "text/html"; // the server adds its own when empty
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Non-zero: a body of this many bytes of GeneratedByte() instead of body.
    size_t generatedSize = 0;
    bool chunked = false;     // chunked transfer coding, no Content-Length
    size_t chunkSize = 16384; // bytes per write
    int delayMs = 0;          // pause before every write
    // Send this many body bytes, then nothing until the server is released.
    size_t stallAfter = static_cast<size_t>(-1);
    // Read the request and never answer until the server is released.
    bool silent = false;

    static LoopbackReply Redirect(int status, std::string location);
    static LoopbackReply Generated(size_t size,
                                   std::string contentType = "application/octet-stream");
};

// The bytes of a generated body: printable, no line ends.
char GeneratedByte(size_t offset);
std::string GeneratedBody(size_t size);

struct LoopbackRequest {
    std::string method;
    std::string target; // request target as sent, query included
    std::string path;   // decoded path without query
    std::vector<std::pair<std::string, std::string>> headers;

    // The first header of that name (letter case ignored), or "".
    std::string Header(const std::string& name) const;
};

class LoopbackServer {
public:
    // Plain HTTP.
    LoopbackServer();
    // HTTPS with the server certificate of certificates.
    explicit LoopbackServer(const TestCertificates& certificates);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>" + path (https for a TLS server).
    std::string Url(const std::string& path = "/") const;

    // Scripts the reply for a path (without query). Unscripted paths get 404.
    void On(const std::string& path, LoopbackReply reply);
    void On(const std::string& path, std::function<LoopbackReply(const LoopbackRequest&)> make);

    // Every request served so far, in arrival order.
    std::vector<LoopbackRequest> Requests() const;
    size_t RequestCount(const std::string& path) const;

    // Ends every stall and silence now and from now on.
    void Release();

private:
    struct Impl;
    void Start();
    LoopbackReply ReplyFor(const LoopbackRequest& request);
    void WaitUntilReleased();

    std::unique_ptr<Impl> m_impl;
    bool m_tls = false;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::condition_variable m_released;
    bool m_isReleased = false;
    std::map<std::string, std::function<LoopbackReply(const LoopbackRequest&)>> m_routes;
    std::vector<LoopbackRequest> m_requests;
};

// Answers every connection with the same bytes after reading the request
// head; then closes, or with holdOpen keeps the connection silent until the
// server is destroyed. An empty reply with holdOpen is a server that
// accepts and never answers.
class RawTcpServer {
public:
    explicit RawTcpServer(std::string reply, bool holdOpen = false);
    ~RawTcpServer();
    RawTcpServer(const RawTcpServer&) = delete;
    RawTcpServer& operator=(const RawTcpServer&) = delete;

    int Port() const { return m_port; }
    std::string Url(const std::string& path = "/") const;
    // The request heads received so far.
    std::vector<std::string> Requests() const;

private:
    void Serve();
    void Handle(int connection);

    std::string m_reply;
    bool m_holdOpen;
    int m_listener = -1;
    int m_stopPipe[2] = {-1, -1};
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::vector<std::string> m_requests;
};

// A loopback port on which nothing listens (bound once, then closed).
int ClosedLoopbackPort();
