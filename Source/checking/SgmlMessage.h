#pragma once
// The lines of an SGML parser message and the parser rule ids made from
// them. A line reads "FILE:LINE:COL:MODULE.NUMBER:T: text" (first line) or
// "FILE:LINE:COL: text" (later lines); a message about no place in a file
// has no FILE:LINE:COL part.
#include <string>
#include <string_view>

struct CSgmlMessageLine {
    int line = 0;       // 0: not given
    int column = 0;     // 0: not given
    std::string number; // what follows the module's '.'; "" on later lines
    char type = 'I';    // I, W, Q, X or E
    std::string text;
    bool entity = false; // the number names an undefined entity: "ValEntity"
};

// Splits one line. File names may hold ':' and so may the text; the line,
// column, number and type are recognised by their shapes. Characters that
// are not printable ASCII become '?'.
CSgmlMessageLine ParseSgmlMessageLine(std::string_view line);

// "W3cHtml" and the number (or, with no number, the text's letters and
// digits), then, unless the message is about an entity, '-' and the letters
// and digits of each quoted argument (other ASCII as two hex digits) and
// the digits outside quotes.
std::string ParserRuleId(std::string_view number, std::string_view text, bool entity);

// A message text as a rule description: first letter capitalised, ending in '.'.
std::string ParserRuleDescription(std::string_view text);
