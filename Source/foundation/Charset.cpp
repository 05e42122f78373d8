#include "foundation/Charset.h"

#include "foundation/TextConvert.h"
#include "foundation/Utf8.h"
#include "platform/AsciiNoCase.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kMaxCharsetName = 40;
constexpr std::size_t kMaxCachedDecoders = 16;
const iconv_t kNoDecoder = reinterpret_cast<iconv_t>(-1);

// Lower case, without blanks or quotes around it; "" for a name that holds
// anything but letters, digits and ".:_-" (iconv reads "/" as options).
std::string NormaliseCharset(std::string_view name) {
    const auto isTrim = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
    while (!name.empty() && isTrim(name.front()))
        name.remove_prefix(1);
    while (!name.empty() && isTrim(name.back()))
        name.remove_suffix(1);
    if (name.size() > kMaxCharsetName)
        return {};
    std::string out;
    for (char c : name) {
        c = FoldAsciiCase(c);
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.' || c == ':'))
            return {};
        out += c;
    }
    return out;
}

// Pages labelled Latin-1 are written in windows-1252, as browsers assume.
bool IsLatin1Label(const std::string& name) {
    return name == "iso-8859-1" || name == "iso8859-1" || name == "iso_8859-1" ||
           name == "latin1" || name == "l1" || name == "cp819";
}

// One iconv descriptor per charset name and thread, kept for the thread's
// life; a name iconv does not know is remembered as kNoDecoder.
class CDecoderCache {
public:
    ~CDecoderCache() { Clear(); }

    iconv_t Get(const std::string& name) {
        for (auto& [cachedName, cd] : m_entries)
            if (cachedName == name)
                return cd;
        if (m_entries.size() >= kMaxCachedDecoders)
            Clear(); // hostile pages could name endless charsets
        iconv_t cd = iconv_open("UTF-8", name.c_str());
        m_entries.emplace_back(name, cd);
        return cd;
    }

private:
    void Clear() {
        for (auto& entry : m_entries)
            if (entry.second != kNoDecoder)
                iconv_close(entry.second);
        m_entries.clear();
    }
    std::vector<std::pair<std::string, iconv_t>> m_entries;
};

thread_local CDecoderCache t_decoders;

iconv_t DecoderFor(const std::string& name) {
    iconv_t cd = name.empty() || IsLatin1Label(name) ? kNoDecoder : t_decoders.Get(name);
    return cd != kNoDecoder ? cd : t_decoders.Get(kFallbackCharset);
}

std::string Decode(iconv_t cd, std::string_view bytes) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // initial shift state
    std::string out(bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t used = 0;
    while (true) {
        char* outPtr = out.data() + used;
        std::size_t outLeft = out.size() - used;
        const std::size_t rc = iconv(cd, inLeft ? &in : nullptr, &inLeft, &outPtr, &outLeft);
        const int err = errno;
        used = out.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1)) {
            if (inLeft == 0)
                break;
            continue;
        }
        if (err == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ: an undecodable byte; EINVAL: a sequence cut off at the end.
        out.replace(used, 3, kReplacement, 3);
        used += 3;
        if (out.size() - used < 16)
            out.resize(out.size() * 2);
        if (err != EILSEQ || inLeft == 0)
            break;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (inLeft == 0)
            break;
    }
    out.resize(used);
    // Some decoders pass malformed input through (glibc's UTF-8 one takes
    // old 5- and 6-byte forms); the program relies on valid UTF-8.
    if (!IsValidUtf8(out))
        return SanitizeUtf8(out);
    return out;
}

} // namespace

std::string CharsetToUtf8(std::string_view bytes, std::string_view charset) {
    const auto highByte = std::find_if(
        bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // 7-bit text is already UTF-8, except in the ISO-2022 family, whose
    // escape sequences switch to other character sets.
    const bool hasEscape = highByte == bytes.end() && bytes.find('\x1B') != std::string_view::npos;
    if (highByte == bytes.end() && !hasEscape)
        return std::string(bytes);
    // Undeclared text that is valid UTF-8 is almost surely UTF-8: 8-bit
    // text seldom forms its sequences.
    if (charset.empty() && IsValidUtf8(bytes))
        return std::string(bytes);
    const std::string name = NormaliseCharset(charset);
    if (highByte == bytes.end() && name.rfind("iso-2022", 0) != 0)
        return std::string(bytes);
    if (name == "utf-8" || name == "us-ascii") {
        const auto next = highByte + 1;
        if (next != bytes.end() && static_cast<unsigned char>(*next) >= 0x80)
            return SanitizeUtf8(bytes);
        return Decode(DecoderFor(kFallbackCharset), bytes);
    }
    return Decode(DecoderFor(name), bytes);
}
