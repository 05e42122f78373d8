#include "checking/Whois.h"

#include "foundation/AppHost.h"
#include "foundation/Log.h"
#include "platform/AsciiNoCase.h"
#include "platform/FileDescriptor.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

CGlobal<CWhois> g_theWhois;

// Keywords are searched in list order, not reply order, and the first one found wins. "expires on"
// comes before "expires" so that in "expires on 5 jan 2030" the word "on" is not taken as the day.
const std::vector<std::string_view> kWhoisCreationKeywords = {"creation date", "created on",
                                                              "created", "registered on"};
const std::vector<std::string_view> kWhoisExpiryKeywords = {"expiration date", "expires on",
                                                            "expires", "renewal date"};

namespace {

using Clock = std::chrono::steady_clock;

// A month token must equal one of these exactly; its index plus one is the month. So "mar" gives
// 3, while "march" matches nothing.
constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};

// True in both the stopping and exiting states, so every wait below ends within one 200 ms slice
// of either.
bool IsStopping() {
    const int state = g_appState.load();
    return state == kAppStopping || state == kAppExiting;
}

// Only a domain name is sent: letters, digits, '-' and '.', not all digits
// and dots (an address has no registration).
bool IsDomainName(std::string_view host) {
    if (host.empty() || host.size() > 253)
        return false;
    bool letter = false;
    for (char c : host) {
        const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // A hyphen counts as well, so only strings made of digits and dots are refused, such as a
        // dotted IPv4 address.
        letter |= alpha || c == '-';
        if (!alpha && !(c >= '0' && c <= '9') && c != '-' && c != '.')
            return false;
    }
    return letter;
}

// Names that no public registry holds, which must not leave the network:
// one label, and the reserved and private suffixes.
bool MayBeRegistered(std::string_view domain) {
    // One trailing dot is dropped first, so "host." counts as a single label.
    if (domain.ends_with('.'))
        domain.remove_suffix(1);
    if (domain.find('.') == std::string_view::npos)
        return false;
    for (const std::string_view suffix : {".localhost", ".local", ".internal", ".lan", ".home.arpa",
                                          ".test", ".example", ".invalid"})
        if (EndsWithNoCase(domain, suffix) || EqualNoCase(domain, suffix.substr(1)))
            return false;
    return true;
}

// A number token: its leading digits; nothing when there are none or too many.
std::optional<int> Number(std::string_view token) {
    std::size_t digits = 0;
    while (digits < token.size() && token[digits] >= '0' && token[digits] <= '9')
        ++digits;
    // More than six digits is refused, which keeps value well inside int. "2001," gives 2001 and
    // "abc" gives nothing.
    if (digits == 0 || digits > 6)
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i)
        value = value * 10 + (token[i] - '0');
    return value;
}

// The server's addresses, or null after the deadline or a stop. The name is
// resolved on a thread of its own: a resolver that does not answer holds
// the look-up only until its deadline, and its thread ends by itself.
addrinfo* Resolve(const std::string& server, const std::string& port, Clock::time_point deadline) {
    struct Resolution {
        std::mutex lock;
        std::condition_variable finished;
        bool done = false;
        addrinfo* found = nullptr;
        ~Resolution() {
            if (found)
                freeaddrinfo(found);
        }
    };
    // The state is shared with the thread so it outlives this function when the resolver answers
    // after the deadline; its destructor then frees the late result.
    const auto state = std::make_shared<Resolution>();
    std::thread([state, server, port] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(server.c_str(), port.c_str(), &hints, &found) != 0)
            found = nullptr;
        const std::lock_guard<std::mutex> hold(state->lock);
        state->found = found;
        state->done = true;
        state->finished.notify_all();
    }).detach();
    std::unique_lock<std::mutex> hold(state->lock);
    // Waits in slices of at most 200 ms, so a stop is noticed while the resolver is still busy.
    while (!state->done && !IsStopping() && Clock::now() < deadline)
        state->finished.wait_for(hold, std::min<Clock::duration>(deadline - Clock::now(),
                                                                 std::chrono::milliseconds(200)));
    // Takes the result out and leaves null, so the destructor does not free the list the caller
    // now owns and must release with freeaddrinfo.
    return std::exchange(state->found, nullptr);
}

// Waits for the socket within the time left, giving up when the crawl stops.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    while (!IsStopping()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd entry{fd, events, 0};
        // Each poll sleeps at most 200 ms so a stop ends the wait promptly; an interrupted poll is
        // retried.
        const int ready = poll(&entry, 1, static_cast<int>(std::min<int64_t>(left.count(), 200)));
        // Any reported event counts, an error or hang-up included; the caller tells these apart
        // afterwards.
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
    return false;
}

} // namespace

CWhois::Config CWhois::DefaultConfig() {
    Config config;
    config.servers = {
        "whois.iana.org", "whois.verisign-grs.com", "whois.publicinterestregistry.org",
        "whois.nic.uk",   "whois.denic.de",         "whois.ripe.net"};
    return config;
}

CWhois::CWhois(Config config) : m_config(std::move(config)) {}

// Uses the configured clock when one is set, otherwise wall-clock seconds since 1970.
int64_t CWhois::Now() const {
    return m_config.clock ? m_config.clock() : static_cast<int64_t>(std::time(nullptr));
}

std::string CWhois::QueryWhois(std::string_view host) {
    std::string domain(host);
    if (StartsWithNoCase(domain, "www."))
        domain.erase(0, 4);
    if (domain.empty())
        return {};
    if (const auto cached = m_cache.find(domain); cached != m_cache.end())
        return cached->second;
    std::string reply;
    if (IsDomainName(domain) && MayBeRegistered(domain)) {
        // The query is the name followed by a blank and CR LF.
        const std::string request = domain + " \r\n";
        const Deadline deadline = Clock::now() + m_config.hostTimeout;
        // All servers share one deadline for the host, and the first non-empty reply ends the
        // search.
        for (const std::string& server : m_config.servers) {
            if (!reply.empty() || IsStopping() || Clock::now() >= deadline)
                break;
            reply = Ask(server, request, deadline);
        }
    } else {
        g_theLog.Printf(LOG_CRAWL, "CWhois: %s can have no public registration; not asked\n",
                        domain.c_str());
    }
    // An empty reply is cached too, so a host that no server answered is not asked again this run.
    m_cache.emplace(domain, reply);
    return reply;
}

std::string CWhois::Ask(const std::string& server, const std::string& request,
                        Deadline hostDeadline) {
    addrinfo* const found = Resolve(server, std::to_string(m_config.port), hostDeadline);
    if (!found) {
        g_theLog.Printf(LOG_CRAWL, "CWhois: %s cannot be resolved in time\n", server.c_str());
        return {};
    }
    std::string reply;
    // Each resolved address is tried in turn until one yields a non-empty reply.
    for (const addrinfo* address = found; address && reply.empty(); address = address->ai_next) {
        FileDescriptor fd(socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, 0));
        if (fd.Get() < 0)
            continue;
        // Counts every socket opened, whether or not it connects.
        ++m_connections;
        const int flags = fcntl(fd.Get(), F_GETFL, 0);
        // The socket is made non-blocking so that connect, send and recv never block past the
        // deadlines; the waiting happens in WaitFor instead.
        fcntl(fd.Get(), F_SETFL, flags | O_NONBLOCK);
        if (connect(fd.Get(), address->ai_addr, address->ai_addrlen) != 0) {
            if (errno != EINPROGRESS ||
                !WaitFor(fd.Get(), POLLOUT,
                         std::min(hostDeadline, Clock::now() + m_config.connectTimeout)))
                continue;
            int error = 0;
            socklen_t length = sizeof error;
            // A refused connect also wakes the wait: only this tells them apart.
            if (getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
                continue;
        }
        // Sending and reading share one deadline: the total timeout, capped by the host deadline.
        const auto deadline = std::min(hostDeadline, Clock::now() + m_config.totalTimeout);
        std::size_t sent = 0;
        while (sent < request.size() && WaitFor(fd.Get(), POLLOUT, deadline)) {
            const ssize_t n =
                send(fd.Get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
        // A query only partly sent is abandoned and the next address is tried.
        if (sent < request.size())
            continue;
        std::string received;
        char chunk[256];
        // Reads until the peer closes, an error occurs, a read times out, or maxReply bytes
        // arrive. The last chunk is cut so the reply never exceeds maxReply.
        while (received.size() < m_config.maxReply) {
            const auto readDeadline = std::min(deadline, Clock::now() + m_config.readTimeout);
            if (!WaitFor(fd.Get(), POLLIN, readDeadline)) {
                g_theLog.Printf(LOG_CRAWL, "CWhois: %s did not finish its reply\n", server.c_str());
                break;
            }
            const ssize_t n = recv(fd.Get(), chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            received.append(
                chunk, std::min(static_cast<std::size_t>(n), m_config.maxReply - received.size()));
        }
        // A reply cut short by a timeout is still kept as received.
        reply = std::move(received);
    }
    freeaddrinfo(found);
    return reply;
}

int64_t CWhois::GetDomainCreationDate(std::string_view host) {
    const std::string reply = LowerAscii(QueryWhois(host));
    // Lower-casing first lets the lower-case keywords and month names match a reply in any case.
    return FindWhoisDate(kWhoisCreationKeywords, reply, LocalMidnight(1995, 1, 1));
}

int64_t CWhois::GetDomainExpiryDate(std::string_view host) {
    const std::string reply = LowerAscii(QueryWhois(host));
    return FindWhoisDate(kWhoisExpiryKeywords, reply, LocalMidnight(2200, 1, 1));
}

int64_t LocalMidnight(int year, int month, int day) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    // -1 lets mktime decide whether daylight time applies. mktime also normalizes out-of-range
    // fields, so 31 February of a common year becomes 3 March.
    fields.tm_isdst = -1;
    const std::time_t time = std::mktime(&fields);
    return time == static_cast<std::time_t>(-1) ? -1 : static_cast<int64_t>(time);
}

int64_t FindWhoisDate(const std::vector<std::string_view>& keywords, std::string_view reply,
                      int64_t defaultTime) {
    std::size_t at = std::string_view::npos;
    for (std::string_view keyword : keywords) {
        at = reply.find(keyword);
        if (at != std::string_view::npos) {
            at += keyword.size();
            break;
        }
    }
    if (at == std::string_view::npos)
        return defaultTime;
    std::string_view tokens[3];
    constexpr std::string_view kSeparators = " \t-:";
    // Takes three tokens separated by blanks, tabs, '-' and ':'. "creation date: 05-mar-2001"
    // gives "05", "mar" and "2001", so 5 March 2001. "2001-03-05" gives "2001", "03" and "05",
    // which has no month name and yields the default.
    for (std::string_view& token : tokens) {
        at = reply.find_first_not_of(kSeparators, at);
        if (at == std::string_view::npos)
            return defaultTime;
        const std::size_t end = std::min(reply.find_first_of(kSeparators, at), reply.size());
        token = reply.substr(at, end - at);
        at = end;
    }
    const std::optional<int> day = Number(tokens[0]);
    const std::optional<int> year = Number(tokens[2]);
    const auto month = std::find(std::begin(kMonths), std::end(kMonths), tokens[1]);
    if (!day || !year || *day <= 0 || *year <= 0 || month == std::end(kMonths))
        return defaultTime;
    // A reply comes from the network: an impossible date is no date.
    if (*year < 1900 || *day > 31) {
        g_theLog.Printf(LOG_CRAWL, "CWhois: impossible date %d %.3s %d\n", *day, month->data(),
                        *year);
        return defaultTime;
    }
    const int64_t time =
        LocalMidnight(*year, static_cast<int>(month - std::begin(kMonths)) + 1, *day);
    return time == -1 ? defaultTime : time;
}
