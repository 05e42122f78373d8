#pragma once
// The XML site map: the main site's page tree as one `sitemap` element with
// nested `page` elements. Every map writes it the same way (CSiteMap's
// WriteXml); XSL-template maps and XSL exports transform it, so its
// vocabulary is the contract of every stylesheet (Templates/Maps/README.md).
#include <functional>
#include <string>

class CPage;

// WriteXml flags besides the map's save flags (0x100 absolute picture
// paths, 0x200 preview).
enum XmlSiteMapFlags : int {
    kXmlPreviewPages = 0x200, // leave out pages above id 500, with their subtrees
    kXmlLinks = 0x1000,       // links-in and links-out of each page
    kXmlThumbs = 0x2000,      // asked by stylesheets; pictures are always written
    kXmlMimeType = 0x4000,    // the type and mime-type attributes
    kXmlAllPages = 0x8000,    // asked by stylesheets; all pages are always written
    kXmlHeadOnly = 0x10000,   // the head and the end, no pages
    kXmlAsciiOnly = 0x40000,  // declare "ASCII": every other character as a reference
    kXmlMetaData = 0x80000,   // the page's META values
};

// What the XML takes from the map it describes.
struct XmlSiteMapSource {
    CPage* home = nullptr;                            // the main site's home page; null: no pages
    std::string siteTitle;                            // the home page's display title
    std::function<std::string(const CPage&)> label;   // under the style's titleStyle
    std::function<std::string(const CPage&)> address; // the address map links use
    std::function<std::string(const CPage&, int)> picture; // reference to the page picture
};

// Writes the XML site map to path (the file is replaced). Text is UTF-8,
// or pure ASCII with kXmlAsciiOnly; invalid UTF-8 in the model's text
// becomes U+FFFD. A tree deeper than 250 levels, or too deep for the
// thread's stack, loses its deepest levels, never the document's end. Failure: CWriteError for
// path, and the file may be partly written.
void WriteXmlSiteMap(const std::string& path, int flags, const XmlSiteMapSource& source);
