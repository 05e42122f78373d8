#pragma once
// Builds small Flash movies for the tests: tags from byte strings, plain or
// zlib-compressed, with any declared length.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace swf {

std::string U8(int value);
std::string U16(int value);
std::string U32(uint32_t value);
// A NUL-terminated string.
std::string Str(std::string_view text);
// A tag with its header (the long form when the body needs it, or always).
std::string Tag(int code, const std::string& body, bool longForm = false);
// An action record; codes from 0x80 carry their body's length.
std::string Action(int code, const std::string& body = {});
// Actions followed by the end action.
std::string Actions(const std::vector<std::string>& actions);
std::string GetUrl(std::string_view url, std::string_view target = "");
std::string PushStrings(const std::vector<std::string>& strings);
// A font whose glyph i stands for codes[i] (16-bit codes).
std::string DefineFont2(int id, const std::vector<uint16_t>& codes);
// A text of one record per line, each line at its own Y offset; glyph
// indexes are 8 bits.
std::string DefineText(int id, int fontId, const std::vector<std::vector<int>>& lines);

// bytes compressed with zlib, as a CWS movie's body is.
std::string Deflate(const std::string& bytes);

// The movie: header, frame rectangle and rates, the tags and an End tag.
// declaredLength < 0 declares the real length.
std::string Movie(int version, const std::string& tags, bool compressed = false,
                  int64_t declaredLength = -1);

} // namespace swf
