#pragma once
// Texts of systemd unit files as the scheduler writes them: unit names
// escaped by systemd-escape's rules, command-line arguments quoted by
// systemd's rules, specifiers kept literal.
#include <optional>
#include <string>
#include <string_view>

namespace units {

// Letters, digits, ":", "_" and "." kept (a leading "." escaped), "/" as
// "-", every other byte as "\xNN".
std::string Escape(std::string_view name);
// The reverse; nothing for a text that Escape cannot have made.
std::optional<std::string> Unescape(std::string_view escaped);
// One ExecStart= argument in double quotes with "\", """, "%" and "$"
// escaped; nothing when the text holds a control character.
std::optional<std::string> QuoteArgument(std::string_view text);
// "%" doubled, for settings whose values expand specifiers; nothing when
// the text holds a control character or ends in "\" (a continued line).
std::optional<std::string> LiteralValue(std::string_view text);
// Whether a value can stand on one line of a unit file as it is.
bool IsOneLine(std::string_view text);

} // namespace units
