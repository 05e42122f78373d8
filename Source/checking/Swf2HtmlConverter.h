#pragma once
// Turns a Flash movie into a plain HTML page: its visible texts as
// paragraphs and the link-like strings of its actions as anchors, so that
// the movie's links and texts can be collected and checked like a page's.
// Movies are hostile input: every read is bounded by the movie (and by the
// tag it belongs to), sizes are capped, and nesting is limited.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class Swf2HtmlConverter {
public:
    Swf2HtmlConverter() = default;
    virtual ~Swf2HtmlConverter() = default;
    Swf2HtmlConverter(const Swf2HtmlConverter&) = delete;
    Swf2HtmlConverter& operator=(const Swf2HtmlConverter&) = delete;

    // Reads the movie through ReadBytes and writes the page through PutChar
    // and PutString. False when the movie cannot be read; what was written
    // until then stays written.
    bool Convert();

    // A string with ':' is a link only when it begins with "http" or with
    // this prefix (an empty prefix matches nothing).
    void SetLinkSchemePrefix(std::string prefix) { m_schemePrefix = std::move(prefix); }
    // "|"-separated, tried after the standard ones.
    void SetExtraLinkExtensions(std::string extensions) {
        m_extraExtensions = std::move(extensions);
    }

    bool IsLink(std::string_view text) const;

    // Limits against hostile movies.
    static constexpr uint64_t kMaxMovieSize = 64 * 1024 * 1024;
    static constexpr uint64_t kMaxInflationRatio = 100;
    static constexpr int kMaxSpriteDepth = 4;

protected:
    virtual void PutChar(char c) = 0;
    virtual void PutString(std::string_view text) = 0;
    // Reads up to count bytes; fewer only at the end of the input.
    virtual std::size_t ReadBytes(char* buffer, std::size_t count) = 0;
    virtual void ReportError(const char* text) = 0;
    // A string found in an action: an anchor when it is a link.
    virtual void OutputLink(std::string_view text);

    // Writes text with CR as "<br>" and '"', '&', '<' and '>' as references.
    void PutEscaped(std::string_view text);

    bool m_outputLinks = true;
    bool m_outputText = true;

private:
    struct Font {
        std::vector<uint16_t> codes; // character code by glyph index
        uint32_t glyphCount = 0;
    };
    // A read past the end of the movie, or of the tag being read.
    struct PastEnd {};

    bool LoadMovie();
    bool Inflate(const std::vector<unsigned char>& compressed, uint64_t room);

    // Reads at m_pos, bounded by m_limit.
    void Need(uint64_t bytes) const;
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    void Skip(uint64_t bytes);
    std::string String();
    uint32_t UB(int bits);
    int32_t SB(int bits);
    void Align() { m_bitCount = 0; }
    void SkipRect();
    void SkipMatrix();
    void SkipColorTransform();

    void WalkTags(uint64_t end, int depth);
    void Tag(int code, uint64_t end, int depth);
    void Actions(uint64_t end);
    void DefineButton();
    void DefineButton2();
    void DefineFont();
    void DefineFont2();
    void DefineFontInfo(bool version2);
    void DefineText(bool rgba);
    void DefineEditText();
    void PlaceObject2();
    void PutCharacterCode(uint16_t code);
    bool EndsWithExtension(std::string_view text, std::string_view extensions) const;

    std::vector<unsigned char> m_movie;
    uint64_t m_pos = 0;
    uint64_t m_limit = 0;
    uint32_t m_bitBuffer = 0;
    int m_bitCount = 0;
    int m_version = 0;
    std::map<uint16_t, Font> m_fonts;
    std::string m_schemePrefix;
    std::string m_extraExtensions;
};

// On C stdio files; errors go to the standard error stream.
class Swf2HtmlConverterStdio : public Swf2HtmlConverter {
public:
    // Input "-" or empty: standard input; output empty: standard output.
    bool Convert(const std::string& input, const std::string& output);
    using Swf2HtmlConverter::Convert;

protected:
    void PutChar(char c) override { std::fputc(c, m_out); }
    void PutString(std::string_view text) override {
        std::fwrite(text.data(), 1, text.size(), m_out);
    }
    std::size_t ReadBytes(char* buffer, std::size_t count) override {
        return std::fread(buffer, 1, count, m_in);
    }
    void ReportError(const char* text) override { std::fprintf(stderr, "swf2html: %s\n", text); }

private:
    std::FILE* m_in = nullptr;
    std::FILE* m_out = nullptr;
};

// The strings "play" and "stop" that are no links become buttons.
class Swf2HtmlConverterStdioHook : public Swf2HtmlConverterStdio {
protected:
    void OutputLink(std::string_view text) override;
};
