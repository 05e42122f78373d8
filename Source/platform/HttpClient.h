#pragma once
// HTTP and HTTPS transfers over libcurl, each run on the calling thread with
// a transfer handle of its own (mostly one of an earlier request). Redirects
// are not followed here; the caller follows each one itself so that it can
// report it. Connections, DNS answers, TLS sessions and a session-only cookie
// jar are shared by all requests of one client.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Statuses of a transfer that ended without a usable response.
enum HttpFailureStatus : int {
    kHttpNoStatus = 500,       // no status line, or one that cannot be read
    kHttpFailed = 503,         // any other failure before the response head
    kHttpReadFailed = 504,     // the transfer broke off after the head
    kHttpTimedOut = 900,       // no connection or no progress within the time-out
    kHttpBadCertificate = 901, // TLS failed, certificate not trusted
    kHttpHostNotFound = 902,   // the host name does not resolve
    kHttpInvalidUrl = 903,     // malformed URL or a scheme other than http and https
    kHttpCannotConnect = 904,  // refused, aborted or reset connection
};

// The head of the final response of a transfer (interim 1xx heads dropped).
struct HttpResponse {
    int status = 0;         // 0: no status line seen
    std::string statusText; // reason phrase, possibly empty
    // Status line and header lines, each ending in CR LF, then an empty line.
    std::string rawHeaders;

    // The first header of that name (letter case ignored), blanks trimmed.
    std::optional<std::string> Header(std::string_view name) const;
};

struct HttpRequest {
    std::string url; // absolute http or https URL, already percent-encoded
    bool headOnly = false;
    bool http10 = false;              // HTTP/1.0 instead of HTTP/1.1
    std::vector<std::string> headers; // extra "Name: value" lines
    // Bounds connecting and any stretch without a received byte.
    long timeoutMs = 60000;
    // Polled at least once a second, also while the server is silent; true
    // ends the transfer.
    std::function<bool()> cancelled;
};

// Receives the final response of a transfer. Returning false ends the
// transfer at once (the result then says so).
class HttpSink {
public:
    virtual ~HttpSink() = default;
    // The head is complete; called once, before any body bytes.
    virtual bool OnHead(const HttpResponse& response) = 0;
    // Body bytes in the sizes the connection delivers them.
    virtual bool OnBody(const char* data, size_t size) = 0;
};

struct HttpResult {
    // The final response's status when it completed; otherwise one of
    // HttpFailureStatus.
    int status = 0;
    bool completed = false;     // the transfer ran to its end
    bool headComplete = false;  // the final response's head arrived
    bool stoppedBySink = false; // the sink returned false
    bool cancelled = false;     // the cancel test returned true
    HttpResponse response;
    std::string error; // libcurl's description of a failure, for the log
};

class HttpClient {
public:
    explicit HttpClient(std::string userAgent);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Trusts the certificate authorities of this PEM file in addition to
    // the system's. For tests, which make their own authority.
    void SetExtraCaFile(std::string path);

    // Runs one request to its end; safe to call from several threads.
    HttpResult Perform(const HttpRequest& request, HttpSink& sink);

    // Seconds since 1970 of an HTTP date in any of the forms servers send;
    // nothing when the text is not a date.
    static std::optional<int64_t> ParseHttpDate(const std::string& text);

private:
    struct Shared;
    std::unique_ptr<Shared> m_shared;
    std::string m_userAgent;
    std::string m_extraCaFile;
};
