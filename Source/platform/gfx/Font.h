#pragma once
// Fonts described the way the program's settings and site files describe
// them (a LOGFONT), made into Qt fonts that look the same on every machine.
#include <QFont>

#include <string>

namespace gfx {

// Family bits of LogFont::pitchAndFamily; the low two bits are the pitch.
enum : int {
    kFixedPitch = 1,
    kFamilyRoman = 0x10,
    kFamilySwiss = 0x20,
    kFamilyModern = 0x30,
    kFamilyScript = 0x40,
    kFamilyDecorative = 0x50,
};

struct LogFont {
    int height = 0;   // negative: character height, positive: cell height, logical units
    int weight = 400; // 100 to 900; 0 means normal
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 1;
    int quality = 0;
    int pitchAndFamily = 0;
    std::string faceName; // only the first 31 characters count
};

// The family a face name is drawn with: the Windows faces and unknown
// ones become the DejaVu family of their kind, a face installed here is
// kept.
std::string MapFaceName(const std::string& faceName, int pitchAndFamily);

// A font whose pixel size is in logical units of the drawing context.
QFont MakeFont(const LogFont& logFont);

} // namespace gfx
