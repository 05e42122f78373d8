/*
 * Maps page statuses, both HTTP codes and the program's own codes, to a row holding a summary
 * string id, an icon number and a short-text id. LookupPageStatus answers 200 from row 0, then
 * scans the listed rows from index 2 until the end row, whose status 200 stops the scan. Any
 * status not listed falls back to the default row. The icon-name helpers build their name from the
 * icon of the row that lookup returns.
 */
#include "foundation/PageStatus.h"

#include "platform/HttpClient.h"

namespace {

// String-table ids: the first group goes into the rows' shortTextId, the second into their
// summaryId.
enum : unsigned {
    kUnvisited = 50036,
    kTimedOut = 50037,
    kHtmlErrorText = 50038,
    kDnsError = 50039,
    kNotFound = 50040,
    kUnknownFileType = 50041,
    kUnauthorized = 50042,
    kServerUnavailable = 50043,
    kBadCertificate = 50045,
    kInvalidUrl = 50046,
    kCannotConnect = 50047,

    kNoProblems = 50050,
    kHtmlErrors = 50051,
    kHttpErrorPages = 50052,
    kTooSlow = 50053,
    kNotFoundPages = 50054,
    kNotVisitedPages = 50055,
    kPasswordPages = 50056,
};

// Row 0 answers 200 directly; the search starts behind the default row,
// whose status 500 must not hide the listed 500 row.
constexpr std::size_t kFirstListedRow = 2;

} // namespace

// Order matters: row 0 is the no-problem row, row 1 the default, and the end row must come last
// with status 200, because the scan stops on it. A listed row with status 200 would therefore end
// the scan early.
const PageStatusInfo g_pageStatusTable[] = {
    {200, kNoProblems, 1, 0},
    {500, kHttpErrorPages, 5, kDnsError}, // default row
    {-1, kHttpErrorPages, 4, kDnsError},
    {400, kHttpErrorPages, 4, kDnsError},
    {401, kPasswordPages, 8, kUnauthorized},
    {402, kHttpErrorPages, 4, kDnsError},
    {403, kPasswordPages, 8, kUnauthorized},
    {404, kNotFoundPages, 6, kNotFound},
    {405, kHttpErrorPages, 4, kDnsError},
    {406, kHttpErrorPages, 4, kDnsError},
    {407, kPasswordPages, 8, kUnauthorized},
    {408, kTooSlow, 7, kTimedOut},
    {409, kHttpErrorPages, 4, kDnsError},
    {410, kNotFoundPages, 6, kNotFound},
    {411, kHttpErrorPages, 4, kDnsError},
    {412, kHttpErrorPages, 4, kDnsError},
    {413, kHttpErrorPages, 4, kDnsError},
    {414, kHttpErrorPages, 4, kDnsError},
    {415, kHttpErrorPages, 9, kUnknownFileType},
    {500, kHttpErrorPages, 4, kDnsError},
    {501, kHttpErrorPages, 4, kDnsError},
    {502, kHttpErrorPages, 4, kDnsError},
    {503, kHttpErrorPages, 4, kServerUnavailable},
    {504, kTooSlow, 7, kTimedOut},
    {505, kHttpErrorPages, 4, kDnsError},
    {kStatusHtmlError, kHtmlErrors, 3, kHtmlErrorText},
    {kHttpTimedOut, kTooSlow, 7, kTimedOut},
    {kHttpBadCertificate, kHttpErrorPages, 4, kBadCertificate},
    {kHttpHostNotFound, kHttpErrorPages, 4, kDnsError},
    {kHttpInvalidUrl, kHttpErrorPages, 4, kInvalidUrl},
    {kHttpCannotConnect, kHttpErrorPages, 4, kCannotConnect},
    {kStatusNotVisited, kNotVisitedPages, 9, kUnvisited},
    {200, 0, 1, 0}, // end row
};
const std::size_t g_pageStatusTableSize = sizeof g_pageStatusTable / sizeof g_pageStatusTable[0];

const PageStatusInfo& LookupPageStatus(int status) {
    if (status == 200)
        return g_pageStatusTable[0];
    // The end row acts as the sentinel, so the loop needs no size. Status 404 stops at its own row
    // and gives icon 6; 418 reaches the end row and gets the default row with icon 5; 500 finds
    // its listed row with icon 4, not the default row.
    for (std::size_t i = kFirstListedRow; g_pageStatusTable[i].status != 200; ++i)
        if (g_pageStatusTable[i].status == status)
            return g_pageStatusTable[i];
    return g_pageStatusTable[1];
}

// Icon 7 gives "errIcon7".
std::string FormatErrIconName(int icon) { return "errIcon" + std::to_string(icon); }

std::string GetPageStatusIconName(int status) {
    return FormatErrIconName(LookupPageStatus(status).icon);
}
