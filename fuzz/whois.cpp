// Reads registration dates from arbitrary WHOIS replies, as the look-up
// does: lower-cased, creation and expiry keywords. Any reply gives a date
// or the default, never a crash.
#include "site/Whois.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string reply(reinterpret_cast<const char*>(data), size);
    std::transform(reply.begin(), reply.end(), reply.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const int64_t fallback = -7;
    for (const auto* keywords : {&kWhoisCreationKeywords, &kWhoisExpiryKeywords}) {
        const int64_t date = FindWhoisDate(*keywords, reply, fallback);
        // A date read from a reply is a day from 1900 on.
        if (date != fallback && date < LocalMidnight(1900, 1, 1) - 86400)
            std::abort();
    }
    return 0;
}
