#include "platform/HttpClient.h"

#include "platform/AsciiNoCase.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// A hostile server may send headers without end; the caller reads a few
// kilobytes of them at most.
constexpr size_t kMaxRawHeaders = 64 * 1024;

// Each handle's receive buffer. libcurl's 16 KB took a poll and a read for
// every 16 KB of a large page; a loopback or LAN server fills far more.
constexpr long kReceiveBufferBytes = 256 * 1024;

std::once_flag g_curlInitialised;

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

int StatusOfCurlCode(CURLcode code, bool headComplete) {
    if (headComplete)
        return kHttpReadFailed;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return kHttpTimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return kHttpBadCertificate;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST: return kHttpHostNotFound;
    case CURLE_URL_MALFORMAT: return kHttpInvalidUrl;
    case CURLE_COULDNT_CONNECT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return kHttpCannotConnect;
    // The scheme was checked before the transfer, so this is a reply
    // without a status line (HTTP/0.9).
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY: return kHttpNoStatus;
    default: return kHttpFailed;
    }
}

using Clock = std::chrono::steady_clock;

// One transfer's state, shared with libcurl's callbacks.
struct Transfer {
    Transfer(const HttpRequest& request, HttpSink& sink) : request(request), sink(sink) {}

    const HttpRequest& request;
    HttpSink& sink;
    HttpResponse response;
    bool inHead = false;
    bool headComplete = false;
    bool headDelivered = false;
    bool stoppedBySink = false;
    bool cancelled = false;
    bool timedOut = false;
    Clock::time_point lastReceived = Clock::now();

    // A new status line starts a new head: interim 1xx heads drop out.
    void StartHead(std::string_view line) {
        response = HttpResponse();
        inHead = true;
        headComplete = false;
        const size_t blank = line.find(' ');
        if (blank != std::string_view::npos) {
            std::string_view rest = line.substr(blank + 1);
            if (rest.size() >= 3 && std::isdigit(static_cast<unsigned char>(rest[0])) &&
                std::isdigit(static_cast<unsigned char>(rest[1])) &&
                std::isdigit(static_cast<unsigned char>(rest[2])) &&
                (rest.size() == 3 || rest[3] == ' ')) {
                response.status = (rest[0] - '0') * 100 + (rest[1] - '0') * 10 + (rest[2] - '0');
                if (rest.size() > 4)
                    response.statusText = std::string(rest.substr(4));
            }
        }
        AppendRaw(line);
    }

    void AppendRaw(std::string_view line) {
        if (response.rawHeaders.size() + line.size() + 2 > kMaxRawHeaders)
            return;
        response.rawHeaders.append(line);
        response.rawHeaders.append("\r\n");
    }

    void OnHeaderLine(std::string_view line) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.remove_suffix(1);
        if (line.substr(0, 5) == "HTTP/") {
            StartHead(line);
            return;
        }
        if (!inHead)
            return; // trailers
        if (line.empty()) {
            inHead = false;
            headComplete = response.status >= 200;
            response.rawHeaders.append("\r\n");
            return;
        }
        AppendRaw(line);
    }

    bool DeliverHead() {
        if (!headDelivered) {
            headDelivered = true;
            if (!sink.OnHead(response))
                stoppedBySink = true;
        }
        return !stoppedBySink;
    }
};

size_t OnHeaderData(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    transfer.lastReceived = Clock::now();
    transfer.OnHeaderLine(std::string_view(data, size * count));
    return size * count;
}

size_t OnBodyData(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    transfer.lastReceived = Clock::now();
    if (!transfer.DeliverHead())
        return CURL_WRITEFUNC_ERROR;
    if (bytes && !transfer.sink.OnBody(data, bytes)) {
        transfer.stoppedBySink = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return bytes;
}

// Called at least once a second, also while nothing arrives. The stretch
// without progress is measured here rather than by libcurl's low-speed
// limit, whose average over several seconds lags after a burst.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.request.cancelled && transfer.request.cancelled()) {
        transfer.cancelled = true;
        return 1;
    }
    if (Clock::now() - transfer.lastReceived >
        std::chrono::milliseconds(transfer.request.timeoutMs)) {
        transfer.timedOut = true;
        return 1;
    }
    return 0;
}

CURLcode AddExtraCa(CURL*, void* sslContext, void* user) {
    const auto* path = static_cast<const std::string*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    return X509_STORE_load_file(store, path->c_str()) == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// Two digits at text[at]; -1 when either is no digit.
int TwoDigits(std::string_view text, size_t at) {
    const auto digit = [&](size_t i) {
        return text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1;
    };
    const int high = digit(at);
    const int low = digit(at + 1);
    return high < 0 || low < 0 ? -1 : high * 10 + low;
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
int64_t DaysSinceEpoch(int year, int month, int day) {
    year -= month <= 2;
    const int era = year / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return int64_t{era} * 146097 + dayOfEra - 719468;
}

// The form servers are bound to send ("Sun, 06 Nov 1994 08:49:37 GMT"),
// read by hand: libcurl tries every form it knows through sscanf, which
// costs more than the rest of a response's head. Anything else, an
// impossible date included, is left to libcurl.
std::optional<int64_t> ParseImfFixdate(std::string_view text) {
    static constexpr std::string_view kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT" ||
        std::find(std::begin(kDays), std::end(kDays), text.substr(0, 3)) == std::end(kDays))
        return std::nullopt;
    const auto month = std::find(std::begin(kMonths), std::end(kMonths), text.substr(8, 3));
    const int day = TwoDigits(text, 5);
    const int century = TwoDigits(text, 12);
    const int yearInCentury = TwoDigits(text, 14);
    const int hour = TwoDigits(text, 17);
    const int minute = TwoDigits(text, 20);
    const int second = TwoDigits(text, 23);
    if (month == std::end(kMonths) || century < 19 || yearInCentury < 0 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    const int year = century * 100 + yearInCentury;
    const int monthNumber = static_cast<int>(month - std::begin(kMonths)) + 1;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int monthDays = kMonthDays[monthNumber - 1] + (monthNumber == 2 && leap);
    if (year < 1970 || day < 1 || day > monthDays)
        return std::nullopt;
    return DaysSinceEpoch(year, monthNumber, day) * 86400 + hour * 3600 + minute * 60 + second;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    std::string_view rest = rawHeaders;
    bool statusLine = true;
    while (!rest.empty()) {
        const size_t end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        if (statusLine) {
            statusLine = false;
            continue;
        }
        // Most lines differ in their first letter: those need no closer look.
        if (!name.empty() && !line.empty() && line[0] != ' ' && line[0] != '\t' &&
            FoldAsciiCase(line[0]) != FoldAsciiCase(name[0]))
            continue;
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos && EqualNoCase(TrimBlanks(line.substr(0, colon)), name))
            return std::string(TrimBlanks(line.substr(colon + 1)));
    }
    return std::nullopt;
}

// The handles that every request of one client shares.
struct HttpClient::Shared {
    Shared() : share(curl_share_init()) {
        if (!share)
            return;
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Shared::Lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Shared::Unlock);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        for (curl_lock_data data : {CURL_LOCK_DATA_COOKIE, CURL_LOCK_DATA_DNS,
                                    CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_CONNECT})
            curl_share_setopt(share, CURLSHOPT_SHARE, data);
    }
    ~Shared() {
        idle.clear(); // a share cannot go while handles still use it
        if (share)
            curl_share_cleanup(share);
    }

    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<Shared*>(user)->locks.at(data).lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* user) {
        static_cast<Shared*>(user)->locks.at(data).unlock();
    }

    // A transfer handle of an earlier request, reset to its defaults, or a
    // new one; null when none can be made. The reset also clears the
    // handle's count of retries on dropped connections, which would
    // otherwise run out over a crawl.
    std::unique_ptr<CURL, EasyDeleter> TakeEasy() {
        {
            std::lock_guard lock(idleLock);
            if (!idle.empty()) {
                std::unique_ptr<CURL, EasyDeleter> easy = std::move(idle.back());
                idle.pop_back();
                curl_easy_reset(easy.get());
                return easy;
            }
        }
        return std::unique_ptr<CURL, EasyDeleter>(curl_easy_init());
    }

    void GiveBack(std::unique_ptr<CURL, EasyDeleter> easy) {
        std::lock_guard lock(idleLock);
        if (idle.size() < kMaxIdleHandles)
            idle.push_back(std::move(easy));
    }

    // Handles kept for the next requests: making one per request costs a
    // socket pair and its buffers each time. Kept after the share, so that
    // they go first.
    static constexpr size_t kMaxIdleHandles = 4;

    CURLSH* share;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
    std::mutex idleLock;
    std::vector<std::unique_ptr<CURL, EasyDeleter>> idle;
};

HttpClient::HttpClient(std::string userAgent) : m_userAgent(std::move(userAgent)) {
    std::call_once(g_curlInitialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_shared = std::make_unique<Shared>();
}

HttpClient::~HttpClient() = default;

void HttpClient::SetExtraCaFile(std::string path) { m_extraCaFile = std::move(path); }

HttpResult HttpClient::Perform(const HttpRequest& request, HttpSink& sink) {
    HttpResult result;
    if (!StartsWithNoCase(request.url, "http://") && !StartsWithNoCase(request.url, "https://")) {
        result.status = kHttpInvalidUrl;
        result.error = "not an http or https URL";
        return result;
    }
    std::unique_ptr<CURL, EasyDeleter> easy = m_shared->TakeEasy();
    if (!easy) {
        result.status = kHttpFailed;
        result.error = "cannot create a transfer";
        return result;
    }
    std::unique_ptr<curl_slist, ListDeleter> headers;
    for (const std::string& line : request.headers) {
        curl_slist* appended = curl_slist_append(headers.get(), line.c_str());
        if (!appended) {
            result.status = kHttpFailed;
            result.error = "cannot create a transfer";
            return result;
        }
        headers.release();
        headers.reset(appended);
    }

    Transfer transfer(request, sink);
    char errorText[CURL_ERROR_SIZE] = "";

    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    if (m_shared->share)
        curl_easy_setopt(handle, CURLOPT_SHARE, m_shared->share);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // HTTP/2 would lower-case the header names and drop the status text.
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION,
                     request.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(handle, CURLOPT_NOBODY, request.headOnly ? 1L : 0L);
    if (!m_userAgent.empty())
        curl_easy_setopt(handle, CURLOPT_USERAGENT, m_userAgent.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, ""); // cookies for this run only
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &OnHeaderData);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &OnBodyData);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    if (!m_extraCaFile.empty()) {
        curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &AddExtraCa);
        curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, &m_extraCaFile);
    }

    const CURLcode code = curl_easy_perform(handle);
    result.stoppedBySink = transfer.stoppedBySink;
    // A head that no body byte followed reaches the sink now, also when the
    // transfer broke off after it.
    if (transfer.headComplete)
        transfer.DeliverHead();
    result.headComplete = transfer.headComplete;
    result.cancelled = transfer.cancelled;
    if (code == CURLE_OK) {
        result.completed = true;
        result.status = transfer.headComplete ? transfer.response.status : kHttpNoStatus;
    } else if (result.stoppedBySink) {
        result.status = transfer.response.status;
    } else if (transfer.timedOut) {
        result.status = transfer.headComplete ? kHttpReadFailed : kHttpTimedOut;
        result.error = "no progress within the time-out";
    } else {
        result.status = StatusOfCurlCode(code, transfer.headComplete);
        result.error = errorText[0] ? errorText : curl_easy_strerror(code);
    }
    result.response = std::move(transfer.response);
    // Nothing of this request may reach the next one through the handle.
    // The reset would drop libcurl's list of cookie files without freeing
    // it; clearing it here keeps the shared cookies.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, nullptr);
    m_shared->GiveBack(std::move(easy));
    return result;
}

std::optional<int64_t> HttpClient::ParseHttpDate(const std::string& text) {
    if (const std::optional<int64_t> seconds = ParseImfFixdate(text))
        return seconds;
    const time_t seconds = curl_getdate(text.c_str(), nullptr);
    if (seconds == -1)
        return std::nullopt;
    return static_cast<int64_t>(seconds);
}
