/*
 * Drives HttpClient against local servers from the test harness, comparing what a transfer hands
 * back with what reached the wire. LoopbackServer answers by path and records every request it
 * gets, so a test can check the request the server saw as well as the client's result.
 * RawTcpServer is given exact bytes for replies a normal server would not produce. CollectingSink
 * records the head and body passed to its callbacks and can end a transfer at the head or after a
 * byte count. Several tests run many requests on one HttpClient, so cookies carry across calls,
 * and so would any setting a request left behind.
 */
#include "harness/LoopbackServer.h"
#include "harness/TempDir.h"
#include "harness/TestCertificates.h"
#include "platform/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

// Collects what a transfer delivers; can stop after the head or a byte count.
class CollectingSink : public HttpSink {
public:
    // Keeps a copy of the head and counts the calls. Returning false asks the client to stop,
    // which the tests read back as stoppedBySink with completed false.
    bool OnHead(const HttpResponse& response) override {
        ++heads;
        head = response;
        return !stopAtHead;
    }
    // Appends each piece as it is delivered and returns false once the body reaches stopAfter
    // bytes. With stopAfter 1, the first non-empty piece already ends the transfer, and that piece
    // is still kept whole.
    bool OnBody(const char* data, size_t size) override {
        body.append(data, size);
        return body.size() < stopAfter;
    }

    int heads = 0;
    HttpResponse head;
    std::string body;
    bool stopAtHead = false;
    // The largest size_t, so body.size() < stopAfter always holds by default and OnBody never
    // stops the transfer.
    size_t stopAfter = static_cast<size_t>(-1);
};

// Builds a request from a URL and a time-out only; the other tests show it goes out as GET. The
// 60-second default keeps time-outs out of tests that are not about them.
HttpRequest Get(std::string url, long timeoutMs = 60000) {
    HttpRequest request;
    request.url = std::move(url);
    request.timeoutMs = timeoutMs;
    return request;
}

// A 203 reply shows that a status and reason other than 200 OK are passed on. X-Thing comes twice
// in different case, and Header must find it in any case, trim the spaces and give the first
// value. The server must see the constructor's user agent, the caller's own header lines and an
// empty Accept-Encoding, the value the harness gives for a header that was not sent.
TEST(HttpClientTest, ReturnsTheHeadAndBodyAndSendsOnlyWhatItIsAsked) {
    LoopbackServer server;
    LoopbackReply reply;
    reply.status = 203;
    reply.body = "<p>hi</p>";
    reply.headers = {{"X-Thing", "  padded value  "}, {"x-thing", "second"}};
    server.On("/page", reply);

    HttpClient client("ZelvaroTest/1.0");
    HttpRequest request = Get(server.Url("/page?q=1"));
    request.headers = {"Accept: */*", "Referer: http://example.invalid/from"};
    CollectingSink sink;
    const HttpResult result = client.Perform(request, sink);

    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.status, 203);
    EXPECT_EQ(result.response.statusText, "Non-Authoritative Information");
    EXPECT_EQ(result.response.rawHeaders.substr(0, 9), "HTTP/1.1 ");
    // rawHeaders holds the whole head as received, from the status line through the blank line
    // that ends it.
    EXPECT_EQ(result.response.rawHeaders.substr(result.response.rawHeaders.size() - 4), "\r\n\r\n");
    EXPECT_EQ(result.response.Header("X-THING"), "padded value");
    // Content-Length is not among reply.headers; it comes from the server for the 9-byte body.
    EXPECT_EQ(result.response.Header("Content-Length"), "9");
    EXPECT_FALSE(result.response.Header("Missing").has_value());
    EXPECT_EQ(sink.heads, 1);
    EXPECT_EQ(sink.body, "<p>hi</p>");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/page?q=1");
    EXPECT_EQ(requests[0].Header("User-Agent"), "ZelvaroTest/1.0");
    EXPECT_EQ(requests[0].Header("Referer"), "http://example.invalid/from");
    EXPECT_EQ(requests[0].Header("Accept"), "*/*");
    EXPECT_EQ(requests[0].Header("Accept-Encoding"), "");
}

// The server still announces 5000 bytes in Content-Length, yet the sink must get no body bytes and
// the request must go out as HEAD.
TEST(HttpClientTest, HeadOverHttp10GetsNoBody) {
    LoopbackServer server;
    server.On("/h", LoopbackReply::Generated(5000));
    HttpClient client("");
    HttpRequest request = Get(server.Url("/h"));
    request.headOnly = true;
    request.http10 = true;
    CollectingSink sink;
    const HttpResult result = client.Perform(request, sink);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(sink.heads, 1);
    EXPECT_EQ(sink.body, "");
    EXPECT_EQ(result.response.Header("Content-Length"), "5000");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "HEAD");
}

// Later requests run on the transfer handles of earlier ones: nothing of a
// request may reach the next, whatever it asked or how it ended.
TEST(HttpClientTest, EachRequestSendsOnlyItsOwnSettings) {
    LoopbackServer server;
    server.On("/h", LoopbackReply::Generated(5000));
    HttpClient client("");

    // The first request sets HEAD, HTTP/1.0 and an extra header. The second is stopped by its sink
    // after one byte, so the handle ends mid-transfer.
    HttpRequest head = Get(server.Url("/h"));
    head.headOnly = true;
    head.http10 = true;
    head.headers = {"X-First: 1"};
    CollectingSink headSink;
    EXPECT_EQ(client.Perform(head, headSink).status, 200);

    CollectingSink stopped;
    stopped.stopAfter = 1;
    EXPECT_FALSE(client.Perform(Get(server.Url("/h")), stopped).completed);

    // The third, a plain GET on a reused handle, must complete with all 5000 bytes and must not
    // carry X-First.
    CollectingSink sink;
    const HttpResult result = client.Perform(Get(server.Url("/h")), sink);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(sink.body.size(), 5000u);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Header("X-First"), "1");
    EXPECT_EQ(requests[2].method, "GET");
    EXPECT_EQ(requests[2].Header("X-First"), "");
}

TEST(HttpClientTest, InterimHeadsDropOutAndRedirectsAreNotFollowed) {
    // An interim 100 head comes before the real one. The result and the sink must see only the
    // final head, so X-Early is absent and statusText is the one from the 200 head.
    RawTcpServer interim("HTTP/1.1 100 Continue\r\nX-Early: 1\r\n\r\n"
                         "HTTP/1.1 200 Fine\r\nContent-Length: 2\r\nX-Late: 2\r\n\r\nok");
    LoopbackServer server;
    server.On("/from", LoopbackReply::Redirect(301, "/to"));
    server.On("/to", LoopbackReply());
    HttpClient client("");
    CollectingSink sink;
    HttpResult result = client.Perform(Get(interim.Url()), sink);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.response.statusText, "Fine");
    EXPECT_FALSE(result.response.Header("X-Early"));
    EXPECT_EQ(result.response.Header("X-Late"), "2");
    EXPECT_EQ(sink.body, "ok");

    // The 301 comes back as the result itself, and /to is never requested, so Location is not
    // followed.
    CollectingSink redirected;
    result = client.Perform(Get(server.Url("/from")), redirected);
    EXPECT_EQ(result.status, 301);
    EXPECT_EQ(result.response.Header("Location"), "/to");
    EXPECT_EQ(server.RequestCount("/to"), 0u);
}

// The Set-Cookie from /login must come back on /next from the same client. A second HttpClient
// starts with no cookies, so its request carries none.
TEST(HttpClientTest, KeepsCookiesForLaterRequestsOfTheSameClient) {
    LoopbackServer server;
    LoopbackReply setter;
    setter.headers = {{"Set-Cookie", "session=abc; Path=/"}};
    server.On("/login", setter);
    server.On("/next", LoopbackReply());

    HttpClient client("");
    CollectingSink first, second;
    client.Perform(Get(server.Url("/login")), first);
    client.Perform(Get(server.Url("/next")), second);
    EXPECT_EQ(server.Requests().back().Header("Cookie"), "session=abc");

    HttpClient fresh("");
    CollectingSink third;
    fresh.Perform(Get(server.Url("/next")), third);
    EXPECT_EQ(server.Requests().back().Header("Cookie"), "");
}

TEST(HttpClientTest, StreamsLargeAndChunkedBodies) {
    LoopbackServer server;
    // The body is 3 MiB plus 17, or 3145745 bytes, sent in 7000-byte chunks: 449 full chunks and a
    // last one of 2745. It spans many sink calls and has no Content-Length.
    LoopbackReply chunked = LoopbackReply::Generated(3 * 1024 * 1024 + 17);
    chunked.chunked = true;
    chunked.chunkSize = 7000;
    server.On("/chunked", chunked);
    HttpClient client("");
    CollectingSink sink;
    const HttpResult result = client.Perform(Get(server.Url("/chunked")), sink);
    EXPECT_EQ(result.status, 200);
    EXPECT_FALSE(result.response.Header("Content-Length"));
    EXPECT_TRUE(sink.body == GeneratedBody(3 * 1024 * 1024 + 17));
}

TEST(HttpClientTest, SinkAndCancelEndTheTransfer) {
    LoopbackServer server;
    server.On("/big", LoopbackReply::Generated(4 * 1024 * 1024));
    LoopbackReply silent;
    silent.silent = true;
    server.On("/silent", silent);
    HttpClient client("");

    // Stopping at the head still reports the status, but no body byte may reach the sink even
    // though 4 MiB were on offer.
    CollectingSink atHead;
    atHead.stopAtHead = true;
    HttpResult result = client.Perform(Get(server.Url("/big")), atHead);
    EXPECT_TRUE(result.stoppedBySink);
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(atHead.body, "");

    CollectingSink early;
    early.stopAfter = 1;
    result = client.Perform(Get(server.Url("/big")), early);
    EXPECT_TRUE(result.stoppedBySink);
    // The check is only that the body is shorter than the full 4 MiB, since the piece that crossed
    // the one-byte limit may hold many bytes.
    EXPECT_LT(early.body.size(), 4u * 1024 * 1024);

    // The cancel test is polled while the server says nothing at all.
    const auto start = Clock::now();
    HttpRequest request = Get(server.Url("/silent"));
    // Turns true 300 ms after start. The server never answers, so only polling this while waiting
    // can end the transfer well inside the 10 seconds checked below and the 60-second default
    // time-out.
    request.cancelled = [start] { return Clock::now() - start > std::chrono::milliseconds(300); };
    CollectingSink none;
    result = client.Perform(request, none);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.status, kHttpFailed);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

// url is a function, so each URL is built when its case runs, from the servers set up above.
// headComplete says whether a whole head arrived before the failure, and so whether OnHead ran
// exactly once.
struct FailureCase {
    const char* name;
    std::function<std::string()> url;
    int status;
    bool headComplete;
    long timeoutMs = 20000; // short only where the time-out is what is tested
};

TEST(HttpClientTest, FailuresMapToTheirStatuses) {
    TempDir dir;
    // Two certificate sets in the temp folder. tls serves the trusted one, whose authority is
    // given to the client below; stranger serves the untrusted one, which must be refused.
    const TestCertificates trusted(dir.Path().string(), "trusted");
    const TestCertificates untrusted(dir.Path().string(), "untrusted");
    LoopbackServer plain;
    LoopbackServer tls(trusted);
    LoopbackServer stranger(untrusted);
    tls.On("/", LoopbackReply());
    LoopbackReply stalled = LoopbackReply::Generated(100000);
    // The stalled reply stops after 1000 of its 100000 bytes, so the head arrives and the body
    // then hangs until the 5000 ms time-out.
    stalled.stallAfter = 1000;
    plain.On("/stalled", stalled);
    RawTcpServer silent("", true);
    RawTcpServer garbage("garbage\r\n\r\n");
    // truncated announces 1000 body bytes but sends 13, and headOnly announces 10 but sends none.
    // Both must fail as read errors after a complete head.
    RawTcpServer truncated("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly a little");
    RawTcpServer headOnly("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n");
    // A loopback port with nothing listening, so connecting fails.
    const int closedPort = ClosedLoopbackPort();

    const FailureCase cases[] = {
        {"trusted through the extra authority", [&] { return tls.Url("/"); }, 200, true},
        {"host that does not resolve", [] { return std::string("http://nonexistent.invalid/"); },
         kHttpHostNotFound, false},
        {"closed port", [&] { return "http://127.0.0.1:" + std::to_string(closedPort) + "/"; },
         kHttpCannotConnect, false},
        {"malformed URL", [] { return std::string("http://[::1/"); }, kHttpInvalidUrl, false},
        {"scheme other than http", [] { return std::string("file:///etc/hostname"); },
         kHttpInvalidUrl, false},
        {"silent server", [&] { return silent.Url(); }, kHttpTimedOut, false, 1000},
        {"TLS to a plain port", [&] { return "https://127.0.0.1:" + std::to_string(plain.Port()); },
         kHttpBadCertificate, false},
        {"untrusted certificate", [&] { return stranger.Url("/"); }, kHttpBadCertificate, false},
        {"no status line", [&] { return garbage.Url(); }, kHttpNoStatus, false},
        {"body cut short", [&] { return truncated.Url(); }, kHttpReadFailed, true},
        {"no body after the head", [&] { return headOnly.Url(); }, kHttpReadFailed, true},
        {"body stalls", [&] { return plain.Url("/stalled"); }, kHttpReadFailed, true, 5000},
    };
    HttpClient client("");
    // Set once for all cases: the extra authority makes tls trusted, while stranger's certificate
    // still fails, and so does TLS to the plain port.
    client.SetExtraCaFile(trusted.CaFile());
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = Clock::now();
        CollectingSink sink;
        const HttpResult result = client.Perform(Get(c.url(), c.timeoutMs), sink);
        // result.error is printed only when the status is wrong, to show what the client reported.
        EXPECT_EQ(result.status, c.status) << result.error;
        EXPECT_EQ(result.headComplete, c.headComplete);
        EXPECT_EQ(sink.heads, c.headComplete ? 1 : 0);
        // Only the two cases with short time-outs, 1000 and 5000 ms, are also timed, to show that
        // the failure comes from their own time-out.
        if (c.timeoutMs < 20000) {
            EXPECT_LT(Clock::now() - start, std::chrono::seconds(15));
        }
    }
}

} // namespace
