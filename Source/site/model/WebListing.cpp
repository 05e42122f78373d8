/*
 * Turns a web into text: FormatPageLine writes one tab-separated line per page, and
 * FormatWebListing joins those lines, each ended by a newline, in the order ForEachPage hands the
 * pages over.
 */
#include "site/model/WebListing.h"

#include "site/model/Page.h"
#include "site/model/Web.h"

std::string FormatPageLine(const CPage& page) {
    std::string title(page.GetTitle().View());
    // A listing line is one line whatever a page calls itself.
    for (char& c : title)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    std::string line(page.GetUrl().View());
    // The last two columns are the lengths of the page's in-link and out-link lists.
    line += '\t' + std::to_string(page.GetStatus()) + '\t' + title + '\t' +
            std::to_string(page.GetDepth()) + '\t' + std::to_string(page.GetInLinks().size()) +
            '\t' + std::to_string(page.GetOutLinks().size());
    return line;
}

std::string FormatWebListing(const CWeb& web) {
    std::string listing;
    web.ForEachPage([&listing](CPage& page) {
        listing += FormatPageLine(page);
        listing += '\n';
    });
    return listing;
}
