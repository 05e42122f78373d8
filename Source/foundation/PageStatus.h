#pragma once
// The one table of page statuses: for an HTTP status or one of the program's
// own codes, the summary text, the icon number and the short status text.
#include <cstddef>
#include <string>

// The program's own page statuses beside the HTTP ones and the transfer
// failures of platform/HttpClient.h (900 to 904).
enum : int {
    kStatusNotVisited = 1000,
    kStatusHtmlError = 1002,
    kStatusNotCollected = 1003,
};

struct PageStatusInfo {
    int status;
    // String-table ids. The summary takes the page count, the status and
    // the short text, in this order; shortTextId 0 means none.
    unsigned summaryId;
    int icon; // 1 to 9
    unsigned shortTextId;
};

// The no-problem row, the default row, the listed rows, then an end row
// whose status is 200.
extern const PageStatusInfo g_pageStatusTable[];
extern const std::size_t g_pageStatusTableSize;

// The row of a status: the default row for a status that has none.
const PageStatusInfo& LookupPageStatus(int status);

// "errIcon" followed by the icon number.
std::string FormatErrIconName(int icon);
std::string GetPageStatusIconName(int status);
