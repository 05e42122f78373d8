#pragma once
// The SGML parser takes time and memory that grow with the square of the
// attributes of one start tag (it looks each new one up among those before
// it and copies their list), so a page of one element with a million
// attributes would stall its check for hours. Before the parse, the
// attributes of a start tag beyond the limit are blanked out of the page's
// text; lines and columns stay where they were. The page's links and
// properties come from its own parse and are not touched.
#include <cstddef>
#include <string>

struct CAttributeLimit {
    // Attributes of one start tag that the markup check sees.
    static constexpr std::size_t kMaxAttributes = 100;

    // Blanks the attributes beyond the limit in every start tag of the
    // page's bytes (tags inside comments, scripts and style sheets are not
    // tags). Returns whether any were; line and column are then those of
    // the first such tag.
    static bool Apply(std::string& page, int& line, int& column);
};
