/*
 * Serves scripted HTTP replies from an httplib server on a thread of its own, and fixed raw bytes
 * from a poll loop on another. Each GET goes through ReplyFor, which logs the request and picks
 * the reply maker for its path under m_lock; the handler then writes the body in pieces through a
 * content provider, applying delays, stalls and silence. Release sets m_isReleased and wakes every
 * waiter, which frees handlers blocked in a stall. The raw server ends when a byte is written to
 * its stop pipe.
 */
#include "harness/LoopbackServer.h"

#include "harness/TestCertificates.h"
#include "platform/AsciiNoCase.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>

namespace {

int BindLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("loopback: socket failed");
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("loopback: bind failed");
    }
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

// Offset 0 gives 'a', 25 gives 'z' and 26 'a' again, so a piece at any offset can be checked
// against GeneratedBody.
char GeneratedByte(size_t offset) { return static_cast<char>('a' + offset % 26); }

std::string GeneratedBody(size_t size) {
    std::string body(size, '\0');
    for (size_t i = 0; i < size; ++i)
        body[i] = GeneratedByte(i);
    return body;
}

LoopbackReply LoopbackReply::Redirect(int status, std::string location) {
    LoopbackReply reply;
    reply.status = status;
    reply.headers.emplace_back("Location", std::move(location));
    reply.body = "<html><body>Moved</body></html>";
    return reply;
}

// Leaves body empty; the handler takes generatedSize as the length and makes the bytes as it
// writes them.
LoopbackReply LoopbackReply::Generated(size_t size, std::string contentType) {
    LoopbackReply reply;
    reply.generatedSize = size;
    reply.contentType = std::move(contentType);
    return reply;
}

// Returns the first match in arrival order; a missing header and one sent empty both give an empty
// string.
std::string LoopbackRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (EqualNoCase(key, name))
            return value;
    }
    return {};
}

struct LoopbackServer::Impl {
    std::unique_ptr<httplib::Server> server;
};

// Start runs here, so once built the object is listening, or the constructor has thrown.
LoopbackServer::LoopbackServer() : m_impl(std::make_unique<Impl>()) {
    m_impl->server = std::make_unique<httplib::Server>();
    Start();
}

LoopbackServer::LoopbackServer(const TestCertificates& certificates)
    : m_impl(std::make_unique<Impl>()), m_tls(true) {
    m_impl->server = std::make_unique<httplib::SSLServer>(certificates.ServerCertFile().c_str(),
                                                          certificates.ServerKeyFile().c_str());
    // A certificate or key that cannot be loaded shows as an invalid server; throwing here keeps
    // Start from running it.
    if (!m_impl->server->is_valid())
        throw std::runtime_error("loopback: TLS server not valid");
    Start();
}

// Release comes before stop: a handler parked in WaitUntilReleased would otherwise keep its worker
// busy and could keep the join from returning.
LoopbackServer::~LoopbackServer() {
    Release();
    m_impl->server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

void LoopbackServer::Start() {
    // A client that hangs up mid-reply must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    httplib::Server& server = *m_impl->server;
    server.set_keep_alive_max_count(100000);
    // Stopping waits for idle kept-alive connections.
    server.set_keep_alive_timeout(1);
    // A head and body written apart must not wait for a delayed ACK.
    server.set_tcp_nodelay(true);
    server.Get(".*", [this](const httplib::Request& in, httplib::Response& out) {
        LoopbackRequest request{in.method, in.target, in.path, {}};
        for (const auto& header : in.headers)
            request.headers.push_back(header);
        LoopbackReply reply = ReplyFor(request);
        // A silent reply blocks this worker until Release; only then does the 503 go out.
        if (reply.silent) {
            WaitUntilReleased();
            out.status = 503;
            return;
        }
        out.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            out.set_header(name, value);
        // Copied before reply is moved into the shared body, which the writer lambdas keep alive
        // across provider calls.
        const std::string contentType = reply.contentType;
        auto body = std::make_shared<const LoopbackReply>(std::move(reply));
        // Example: Generated(100) gives size 100 with body empty; a plain reply with body "abc"
        // gives 3.
        const size_t size = body->generatedSize ? body->generatedSize : body->body.size();
        // An empty body that is not chunked is sent at once as empty content, with no provider.
        if (size == 0 && !body->chunked) {
            out.set_content("", contentType);
            return;
        }
        // Writes the next piece at offset; false ends the reply early.
        auto writeFrom = [this, body, size](size_t offset, httplib::DataSink& sink) {
            // Once offset reaches stallAfter, the writer waits for Release and then returns false,
            // which ends the reply without its remaining bytes.
            if (offset >= body->stallAfter) {
                WaitUntilReleased();
                return false;
            }
            // The pause waits on m_released, so Release cuts every pending delay short.
            if (body->delayMs > 0) {
                std::unique_lock lock(m_lock);
                m_released.wait_for(lock, std::chrono::milliseconds(body->delayMs),
                                    [this] { return m_isReleased; });
            }
            // Example: chunkSize 16384, size 40000 and stallAfter 20000 at offset 16384 give
            // min(16384, 23616, 3616) = 3616; the next call, at 20000, stalls.
            const size_t count =
                std::min({body->chunkSize, size - offset, body->stallAfter - offset});
            // Generated bytes are made per piece from their absolute offset, so no buffer of the
            // full size is held.
            if (body->generatedSize) {
                std::string piece(count, '\0');
                for (size_t i = 0; i < count; ++i)
                    piece[i] = GeneratedByte(offset + i);
                sink.write(piece.data(), count);
            } else {
                sink.write(body->body.data() + offset, count);
            }
            return true;
        };
        // Chunked replies declare no length, so the provider itself calls done() once offset
        // reaches size.
        if (body->chunked) {
            out.set_chunked_content_provider(
                contentType, [writeFrom, size](size_t offset, httplib::DataSink& sink) {
                    if (offset >= size) {
                        sink.done();
                        return true;
                    }
                    return writeFrom(offset, sink);
                });
        } else {
            // size becomes the Content-Length; the provider is called with rising offsets as
            // pieces are written.
            out.set_content_provider(size, contentType,
                                     [writeFrom](size_t offset, size_t, httplib::DataSink& sink) {
                                         return writeFrom(offset, sink);
                                     });
        }
    });
    // The system picks a free port; a result not above 0 means the bind failed.
    m_port = server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("loopback: bind failed");
    // server refers to the object held by m_impl, which lives until the destructor has joined this
    // thread.
    m_thread = std::thread([&server] { server.listen_after_bind(); });
    // A stop before the loop runs would be lost and the destructor would
    // wait for ever: return only once it listens.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // After 10 seconds the constructor returns even if the server never started running.
    while (!server.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string LoopbackServer::Url(const std::string& path) const {
    return (m_tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(m_port) + path;
}

// The reply is copied into the lambda and copied out again per request, so every request gets the
// same reply.
void LoopbackServer::On(const std::string& path, LoopbackReply reply) {
    On(path, [reply](const LoopbackRequest&) { return reply; });
}

// The latest maker for a path replaces any earlier one; the lock lets routes change while requests
// are served.
void LoopbackServer::On(const std::string& path,
                        std::function<LoopbackReply(const LoopbackRequest&)> make) {
    std::lock_guard lock(m_lock);
    m_routes[path] = std::move(make);
}

// The maker is copied out under the lock and run after the lock is dropped, so a maker may call On
// or Requests, and a slow maker does not hold up other requests. Every request is logged, routed
// or not; an unrouted path gets 404.
LoopbackReply LoopbackServer::ReplyFor(const LoopbackRequest& request) {
    std::function<LoopbackReply(const LoopbackRequest&)> make;
    {
        std::lock_guard lock(m_lock);
        m_requests.push_back(request);
        const auto route = m_routes.find(request.path);
        if (route != m_routes.end())
            make = route->second;
    }
    if (make)
        return make(request);
    LoopbackReply notFound;
    notFound.status = 404;
    notFound.body = "<html><body>Not found</body></html>";
    return notFound;
}

// Returns a copy, so the caller reads it without the lock while requests keep arriving.
std::vector<LoopbackRequest> LoopbackServer::Requests() const {
    std::lock_guard lock(m_lock);
    return m_requests;
}

// Compares the decoded path without query, so requests for "/a?x=1" and "/a" both count for "/a".
size_t LoopbackServer::RequestCount(const std::string& path) const {
    std::lock_guard lock(m_lock);
    return std::count_if(m_requests.begin(), m_requests.end(),
                         [&](const LoopbackRequest& request) { return request.path == path; });
}

// The flag is set under the lock and never cleared, so a wait that starts after Release returns at
// once.
void LoopbackServer::Release() {
    {
        std::lock_guard lock(m_lock);
        m_isReleased = true;
    }
    m_released.notify_all();
}

void LoopbackServer::WaitUntilReleased() {
    std::unique_lock lock(m_lock);
    m_released.wait(lock, [this] { return m_isReleased; });
}

// Listens with a backlog of 16 and creates the stop pipe before Serve starts on its own thread; on
// failure the listener is closed and the constructor throws.
RawTcpServer::RawTcpServer(std::string reply, bool holdOpen)
    : m_reply(std::move(reply)), m_holdOpen(holdOpen) {
    std::signal(SIGPIPE, SIG_IGN);
    m_listener = BindLoopback(m_port);
    if (::listen(m_listener, 16) != 0 || ::pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        ::close(m_listener);
        throw std::runtime_error("loopback: listen failed");
    }
    m_thread = std::thread(&RawTcpServer::Serve, this);
}

// One byte in the stop pipe wakes the polls in Serve and Handle, so the join ends even while a
// connection is held open or half read; descriptors close only after the join.
RawTcpServer::~RawTcpServer() {
    const char stop = 'x';
    [[maybe_unused]] const ssize_t written = ::write(m_stopPipe[1], &stop, 1);
    m_thread.join();
    ::close(m_listener);
    ::close(m_stopPipe[0]);
    ::close(m_stopPipe[1]);
}

std::string RawTcpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> RawTcpServer::Requests() const {
    std::lock_guard lock(m_lock);
    return m_requests;
}

// Connections are handled one at a time on this thread, so a held-open connection delays later
// accepts until the server stops.
void RawTcpServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            return;
        if (fds[0].revents & POLLIN) {
            const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                Handle(connection);
                ::close(connection);
            }
        }
    }
}

// Reads until the blank line that ends a request head, allowing up to 10 seconds of quiet per
// read; a timeout, a closed peer or a stop returns without logging or replying. Body bytes that
// arrive with the head stay in the logged head.
void RawTcpServer::Handle(int connection) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd fds[2] = {{connection, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, 10000) <= 0 || (fds[1].revents & POLLIN))
            return;
        const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
        if (count <= 0)
            return;
        head.append(buffer, static_cast<size_t>(count));
    }
    {
        std::lock_guard lock(m_lock);
        m_requests.push_back(head);
    }
    // send may take only part of the reply, so the loop sends the rest; MSG_NOSIGNAL keeps a
    // closed peer from raising SIGPIPE.
    for (size_t sent = 0; sent < m_reply.size();) {
        const ssize_t count =
            ::send(connection, m_reply.data() + sent, m_reply.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return;
        sent += static_cast<size_t>(count);
    }
    // When held open, the connection waits only for the stop byte; Serve closes it afterwards.
    if (m_holdOpen) {
        pollfd stop = {m_stopPipe[0], POLLIN, 0};
        ::poll(&stop, 1, -1);
    }
}

// Binds a free port and closes it without listening, so a connection to it is refused unless
// something else takes the port meanwhile.
int ClosedLoopbackPort() {
    int port = 0;
    ::close(BindLoopback(port));
    return port;
}
