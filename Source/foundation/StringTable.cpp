/*
 * Holds the program's texts in one table sorted by id, checked at compile time, and finds them by
 * binary search. FormatResource takes the text found as a printf format, so an id missing from the
 * table gives an empty format and an empty result.
 */
#include "foundation/StringTable.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>

namespace {

// One table row: a resource id and its UTF-8 text, which may hold printf directives.
struct StringEntry {
    unsigned id;
    const char* text;
};

// Sorted by id.
constexpr StringEntry kStrings[] = {
    {40001, "Done"},
    {40002, "%d%% complete"},
    {40003, "%d bytes loaded"},
    {40008, "Site Files (*.site)|*.site||"},
    {40009, "Not visited yet."},
    {40010, "Page Properties"},
    {40013, "Graphic Files (*.gif;*.jpg;*.bmp,*.wmf)|*.gif;*.jpg;*.jpeg;*.bmp;*.dib;*.wmf||"},
    {40016, "Options"},
    {40017, "Site Properties"},
    {40021, "Address"},
    {40022, "Programs (*)|*||"},
    {40023, "Tool"},
    {40024, "Path"},
    {40025, "Use Browse to choose a tool."},
    {40027, "%s (time out in %s)"},
    {40028, "Opening page..."},
    {40030, "Checking page..."},
    {40032, "Opening..."},
    {40033, "Saving..."},
    {40034, "Printing...."},
    {40150, "Schedule update of %s"},
    {40151, "Created by Zelvaro"},
    {40153, "(None)"},
    {40154, "You cannot publish a map with unsaved changes. Do you want to save changes?"},
    {40160, "(None)"},
    {40161, "Title"},
    {40162, "File name"},
    {40163, "Date"},
    {40164, "Date and Time"},
    {40165, "Page X of N"},
    {40192, "HTML Files (*.htm)|*.htm;*.html|All Files (*.*)|*.*||"},
    {40218, "Stopping...."},
    {40219, "Please wait..."},
    {40226, "1) Navigate To Your Site"},
    {40227, "Type in the address of the site you want to map, then hit the Enter key."},
    {40228, "2) Click New"},
    {40229, "Click the New button to start mapping your site."},
    {50002, "Cannot preview this style"},
    {50003, "Pages Found: %d  Visited: %d  \n(about %s remaining)"},
    {50004, "Analyzing %s"},
    {50006, "Server load delay (%d seconds remaining)"},
    {50007, "Looking for robots.txt..."},
    {50008, "at the of or to and in it &"},
    {50010, "Analyzing link %d"},
    {50013, "Drawing..."},
    {50014, "Image of this page"},
    {50015, "Wireframe 1"},
    {50016, "Wireframe 2"},
    {50017, "Wireframe 3"},
    {50018, "Wireframe 4"},
    {50019, "Wireframe 5"},
    {50035, "User created page"},
    {50036, "Unvisited"},
    {50037, "Timed Out"},
    {50038, "HTML Error"},
    {50039, "Cannot find server or DNS Error"},
    {50040, "Not Found"},
    {50041, "Unknown File Type"},
    {50042, "Unauthorized"},
    {50043, "Server Unavailable"},
    {50045, "SSL certificate has expired or is invalid"},
    {50046, "Invalid URL"},
    {50047, "Cannot connect"},
    {50050, "No problems were found."},
    {50051, "%d page(s) contained HTML errors"},
    {50052, "%d page(s) caused HTTP errors (%d - %s)"},
    {50053, "%d page(s) took too long to load (%d - %s)"},
    {50054, "%d page(s) were not found (%d - %s)"},
    {50055, "%d page(s) were not visited"},
    {50056, "%d page(s) required passwords or authentication (%d - %s)"},
    {50058, "Unable to open the file %s.\n"},
    {50059, "Unable to save the file %s.\n"},
    {50060, "Referrer: %s"},
    {50069, "There is a problem with this XSL file. Please choose a different style or export "
            "format.\n(%8.8x)"},
    {57344, "Zelvaro"},
    {61443, "Untitled"},
    {61699, "Do you want to save changes to the site map %1?"},
    {61705, "Command failed."},
};

// A row out of order fails the build, since the lookup below relies on ascending ids.
static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const StringEntry& a, const StringEntry& b) {
                                 return a.id < b.id;
                             }));

} // namespace

const char* LoadStringResource(unsigned id) {
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const StringEntry& e, unsigned v) { return e.id < v; });
    // lower_bound finds the first id not below the one asked for; only an exact match returns
    // text, so asking for 40004 lands on 40008 and gives an empty string.
    return it != std::end(kStrings) && it->id == id ? it->text : "";
}

std::string FormatResource(unsigned id, ...) {
    const char* format = LoadStringResource(id);
    va_list args;
    va_start(args, id);
    va_list copy;
    // The copy feeds the measuring call, because a va_list is used up once vsnprintf has walked it
    // and the second call needs the arguments from the start.
    va_copy(copy, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // A null buffer of size 0 makes vsnprintf only count the characters needed; for 40002 with 50
    // that is 12, "50% complete".
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // A count of 0 (empty text or unknown id) or a negative one (format error) leaves the result
    // empty.
    if (n > 0) {
        text.resize(static_cast<std::size_t>(n));
        // The size passed includes the terminating null, which lands in the string's own
        // terminator slot, so all n characters are written.
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
#pragma GCC diagnostic pop
    // Each va_start needs a matching va_end before the function returns.
    va_end(args);
    return text;
}
