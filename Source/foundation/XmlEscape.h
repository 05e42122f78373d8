#pragma once
// The one place that escapes text for the XML and HTML the program writes.
#include <string>
#include <string_view>

// Drops control characters other than tab, line feed and carriage return;
// writes those three, '"', '&', '\'', '<' and '>' as decimal character
// references ("&#60;"); copies every other byte, so UTF-8 stays UTF-8.
std::string XmlEscapeText(std::string_view text);
inline std::string XmlEscapeString(const std::string& text) { return XmlEscapeText(text); }

// For a double- or single-quoted attribute: the five markup characters as
// named entities, "!" to "~" copied, every other byte as "%XX".
std::string EscapeHtmlAttribute(std::string_view text);
