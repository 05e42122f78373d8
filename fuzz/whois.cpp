// Reads registration dates from arbitrary WHOIS replies, as the look-up
// does: lower-cased, creation and expiry keywords. Any reply gives a date
// or the default, never a crash.
#include "checking/Whois.h"
#include "platform/AsciiNoCase.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply =
        LowerAscii(std::string_view(reinterpret_cast<const char*>(data), size));
    const int64_t fallback = -7;
    for (const auto* keywords : {&kWhoisCreationKeywords, &kWhoisExpiryKeywords}) {
        const int64_t date = FindWhoisDate(*keywords, reply, fallback);
        // A date read from a reply is a day from 1900 on.
        if (date != fallback && date < LocalMidnight(1900, 1, 1) - 86400)
            std::abort();
    }
    return 0;
}
