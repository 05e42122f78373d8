/*
 * Turns a Flash movie file into a temporary HTML page, collects that page's links into the current
 * page through ParsePageFile, and then checks its markup with the HTML checker under "zvx-flash-"
 * element names. The temporary page is removed whether or not the movie could be read.
 */
#include "checking/SwfValidator.h"

#include "checking/Swf2HtmlConverter.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "site/crawl/ParseThread.h"
#include "site/model/Page.h"

#include <unistd.h>

#include <cerrno>

void CSwfValidator::ParseMimeType(const std::string& file, std::string_view /*mimeType*/) {
    // The page is made in the run's temporary folder, never beside the
    // movie (a local movie's folder is the user's), and always removed.
    std::string folder = g_thePrefs->GetTempFolder();
    if (folder.empty())
        folder = "/tmp/";
    std::string html = folder + "swfXXXXXX.htm";
    // mkstemps keeps the 4-character ".htm" suffix, replaces the six X's and creates the file so
    // the name is reserved. It is closed at once because the converter gets only the name.
    const int fd = mkstemps(html.data(), 4);
    if (fd < 0) {
        g_theLog.Printf(LOG_ERROR, "CSwfValidator: no temporary file in %s: errno=%d\n",
                        folder.c_str(), errno);
        return;
    }
    close(fd);
    Swf2HtmlConverterStdioHook converter;
    converter.SetLinkSchemePrefix("file");
    converter.SetExtraLinkExtensions("asp|aspx|php|pdf|png");
    if (converter.Convert(file, html)) {
        if (CPage* page = GetPage(); page && GetWalk())
            ParsePageFile(*page, html, *GetWalk());
        else if (page)
            g_theLog.Printf(LOG_PARSE, "CSwfValidator: no walk to add the links of %s to\n",
                            file.c_str());
        // The generated markup is marked as not subject to the rules before the HTML checker runs
        // over it.
        GetTopChecker()->SetParsingAborted(kRulesSkipped);
        SetNodeNamePrefix("zvx-flash-");
        // The qualified call runs the base HTML checker, not this override again.
        CHtmlValidator::ParseMimeType(html, "text/html");
        // Later elements of this checker get unprefixed names again.
        SetNodeNamePrefix({});
    } else {
        g_theLog.Printf(LOG_PARSE, "CSwfValidator: %s is no Flash movie that can be read\n",
                        file.c_str());
    }
    unlink(html.c_str());
}
