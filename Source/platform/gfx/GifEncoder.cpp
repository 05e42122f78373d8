#include "platform/gfx/Encode.h"
#include "platform/gfx/Palette.h"

#include <array>
#include <iterator>
#include <memory>

namespace gfx {

namespace {

constexpr int kMinCodeSize = 8; // bits of the 256-entry colour table
constexpr int kClearCode = 1 << kMinCodeSize;
constexpr int kEndCode = kClearCode + 1;
constexpr int kFirstFreeCode = kClearCode + 2;
constexpr int kMaxBits = 12;
constexpr int kMaxCodes = 1 << kMaxBits;
constexpr int kHashSize = 9973;
constexpr int kHashStep = 2039;
constexpr uint16_t kEmpty = 0xFFFF;
constexpr uint8_t kTransparentIndex = 0xFF; // beyond the palette: nothing is transparent

void PutU16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Codes packed least significant bit first into data sub-blocks of at most
// 255 bytes.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<uint8_t>& out) : m_out(out) {}

    void Put(int code, int bits) {
        m_bits |= static_cast<uint32_t>(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            PutByte(static_cast<uint8_t>(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }

    // Writes the partial last byte and block, then the block terminator.
    void Finish() {
        if (m_count > 0)
            PutByte(static_cast<uint8_t>(m_bits & 0xFF));
        m_bits = 0;
        m_count = 0;
        FlushBlock();
        m_out.push_back(0);
    }

private:
    void PutByte(uint8_t b) {
        m_block[m_blockSize++] = b;
        if (m_blockSize == 255)
            FlushBlock();
    }
    void FlushBlock() {
        if (m_blockSize == 0)
            return;
        m_out.push_back(static_cast<uint8_t>(m_blockSize));
        m_out.insert(m_out.end(), m_block.begin(), m_block.begin() + m_blockSize);
        m_blockSize = 0;
    }

    std::vector<uint8_t>& m_out;
    uint32_t m_bits = 0;
    int m_count = 0;
    std::array<uint8_t, 255> m_block{};
    int m_blockSize = 0;
};

// Variable-length LZW as GIF decoders expect it: the code size grows when
// the next free code no longer fits, and a full table is cleared.
class LzwEncoder {
public:
    explicit LzwEncoder(CodeWriter& writer) : m_writer(writer) {}

    void Encode(const QImage& image) {
        Reset();
        m_writer.Put(kClearCode, m_codeSize);
        int current = -1;
        for (int y = 0; y < image.height(); ++y) {
            const uchar* row = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                const int ch = row[x];
                if (current < 0) {
                    current = ch;
                    continue;
                }
                const int slot = Find(current, ch);
                if (m_hash[slot] != kEmpty) {
                    current = m_hash[slot];
                    continue;
                }
                m_writer.Put(current, m_codeSize);
                Add(slot, current, ch);
                current = ch;
            }
        }
        if (current >= 0) {
            m_writer.Put(current, m_codeSize);
            // The decoder adds an entry for this code too and may widen
            // before it reads the end code.
            if (m_nextCode >= (1 << m_codeSize) && m_codeSize < kMaxBits)
                ++m_codeSize;
        }
        m_writer.Put(kEndCode, m_codeSize);
        m_writer.Finish();
    }

private:
    void Reset() {
        // Stale hash entries would name codes the decoder has not built yet.
        m_hash.fill(kEmpty);
        m_nextCode = kFirstFreeCode;
        m_codeSize = kMinCodeSize + 1;
    }

    // The slot holding (prefix, ch), or the empty slot where it belongs.
    int Find(int prefix, int ch) const {
        int index = (prefix ^ (ch << 8)) % kHashSize;
        while (m_hash[index] != kEmpty) {
            const int code = m_hash[index];
            if (m_prefix[code] == prefix && m_suffix[code] == ch)
                break;
            index = (index + kHashStep) % kHashSize;
        }
        return index;
    }

    void Add(int slot, int prefix, int ch) {
        if (m_nextCode >= kMaxCodes) {
            // Table full: start again, the clear code at the old width.
            m_writer.Put(kClearCode, m_codeSize);
            Reset();
            return;
        }
        m_prefix[m_nextCode] = static_cast<uint16_t>(prefix);
        m_suffix[m_nextCode] = static_cast<uint8_t>(ch);
        m_hash[slot] = static_cast<uint16_t>(m_nextCode);
        ++m_nextCode;
        if (m_nextCode - 1 >= (1 << m_codeSize) && m_codeSize < kMaxBits)
            ++m_codeSize;
    }

    CodeWriter& m_writer;
    std::array<uint16_t, kHashSize> m_hash{};
    std::array<uint16_t, kMaxCodes> m_prefix{};
    std::array<uint8_t, kMaxCodes> m_suffix{};
    int m_nextCode = kFirstFreeCode;
    int m_codeSize = kMinCodeSize + 1;
};

// Logical screen: 256-entry global table (217 used) for 8 bits a pixel.
void PutHeader(std::vector<uint8_t>& out, int width, int height) {
    static constexpr char kSignature[] = "GIF87a";
    out.insert(out.end(), kSignature, kSignature + 6);
    PutU16(out, width);
    PutU16(out, height);
    out.push_back(0x80 | ((8 - 1) << 4) | (kMinCodeSize - 1));
    out.push_back(0); // background colour index
    out.push_back(0); // pixel aspect ratio
    for (const Rgb& c : Palette217()) {
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
    }
    out.insert(out.end(), 3 * (256 - kPaletteSize), 0);
}

bool IsEncodable(const QImage& picture) {
    return picture.format() == QImage::Format_Indexed8 && picture.width() >= 1 &&
           picture.height() >= 1 && picture.width() <= 0xFFFF && picture.height() <= 0xFFFF;
}

bool IsComment(std::string_view comment) { return !comment.empty() && comment.size() <= 255; }

void PutImageBlock(std::vector<uint8_t>& out, const QImage& picture) {
    const QImage image = ToIndexed8(picture);
    static constexpr uint8_t kGraphicControl[] = {0x21, 0xF9, 4, 0x01, 0, 0, kTransparentIndex, 0};
    out.insert(out.end(), std::begin(kGraphicControl), std::end(kGraphicControl));

    out.push_back(0x2C);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, image.width());
    PutU16(out, image.height());
    out.push_back(0); // no local table, not interlaced

    out.push_back(kMinCodeSize);
    CodeWriter writer(out);
    // The tables are about 35 KB: keep them off the stack of worker threads.
    auto encoder = std::make_unique<LzwEncoder>(writer);
    encoder->Encode(image);
}

void PutEnd(std::vector<uint8_t>& out, std::string_view comment) {
    out.push_back(0x21);
    out.push_back(0xFE);
    out.push_back(static_cast<uint8_t>(comment.size()));
    out.insert(out.end(), comment.begin(), comment.end());
    out.push_back(0);
    out.push_back(0x3B);
}

} // namespace

EncodeStatus EncodeGif(const QImage& picture, std::string_view comment, std::vector<uint8_t>& out) {
    if (!IsEncodable(picture))
        return EncodeStatus::BadImage;
    if (!IsComment(comment))
        return EncodeStatus::BadComment;
    out.clear();
    out.reserve(800 + static_cast<size_t>(picture.width()) * picture.height() / 2);
    PutHeader(out, picture.width(), picture.height());
    PutImageBlock(out, picture);
    PutEnd(out, comment);
    return EncodeStatus::Ok;
}

EncodeStatus EncodeGifImageBlock(const QImage& picture, std::vector<uint8_t>& out) {
    if (!IsEncodable(picture))
        return EncodeStatus::BadImage;
    out.clear();
    PutImageBlock(out, picture);
    return EncodeStatus::Ok;
}

EncodeStatus AssembleGif(int width, int height, std::string_view imageBlock,
                         std::string_view comment, std::vector<uint8_t>& out) {
    if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF || imageBlock.empty())
        return EncodeStatus::BadImage;
    if (!IsComment(comment))
        return EncodeStatus::BadComment;
    out.clear();
    out.reserve(800 + imageBlock.size() + comment.size());
    PutHeader(out, width, height);
    out.insert(out.end(), imageBlock.begin(), imageBlock.end());
    PutEnd(out, comment);
    return EncodeStatus::Ok;
}

} // namespace gfx
