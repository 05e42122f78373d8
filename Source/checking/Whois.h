#pragma once
// WHOIS look-ups: when a site's domain was registered and when its
// registration ends, asked once per domain per run. The replies come from
// servers on the network, so every read is bounded in time and size, and a
// reply that makes no sense gives the default dates.
#include "foundation/Global.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CWhois {
public:
    struct Config {
        // Tried in order until one answers.
        std::vector<std::string> servers;
        uint16_t port = 43;
        std::chrono::milliseconds connectTimeout{2000};
        std::chrono::milliseconds readTimeout{2000};
        std::chrono::milliseconds totalTimeout{30000};
        // The whole look-up of one host, every server's name, connection
        // and reply included.
        std::chrono::milliseconds hostTimeout{5000};
        std::size_t maxReply = 64 * 1024;
        // Seconds since 1970: the page properties' "now".
        std::function<int64_t()> clock;
    };
    // The six public servers the program asks.
    static Config DefaultConfig();

    explicit CWhois(Config config = DefaultConfig());

    // The reply for the host without a first label "www.", from the run's
    // cache or the servers; "" when no server answered in time or the host
    // can have no public registration (an address, a name of one label, a
    // reserved or private suffix).
    std::string QueryWhois(std::string_view host);
    // Local midnight of the date the reply gives, as seconds since 1970;
    // 1 January 1995 and 1 January 2200 when it gives none.
    int64_t GetDomainCreationDate(std::string_view host);
    int64_t GetDomainExpiryDate(std::string_view host);
    int64_t Now() const;
    // Connections made so far (each server tried counts).
    int GetConnectionCount() const { return m_connections; }

private:
    using Deadline = std::chrono::steady_clock::time_point;
    std::string Ask(const std::string& server, const std::string& request, Deadline deadline);

    Config m_config;
    std::map<std::string, std::string, std::less<>> m_cache;
    int m_connections = 0;
};

// The first keyword of the list that the (lower-case) reply holds, followed
// by day, month name and year between blanks, tabs, '-' and ':', as local
// midnight; the default for any other shape or an impossible date.
int64_t FindWhoisDate(const std::vector<std::string_view>& keywords, std::string_view reply,
                      int64_t defaultTime);
// Local midnight of a calendar date, or -1.
int64_t LocalMidnight(int year, int month, int day);

extern const std::vector<std::string_view> kWhoisCreationKeywords;
extern const std::vector<std::string_view> kWhoisExpiryKeywords;

// The run's WHOIS cache, made with the other global objects.
extern CGlobal<CWhois> g_theWhois;
