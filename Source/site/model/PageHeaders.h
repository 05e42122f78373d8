#pragma once
// The record of one HTTP response (or of a local file's properties): status,
// sizes, dates, content type, status text, ETag, cookies and the other lines.
#include "foundation/PageStatus.h"
#include "site/model/InternString.h"
#include "site/model/PersistentObj.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Header flags.
enum : int {
    kHeaderCaseInsensitive = 1, // the server compares URLs without letter case
    kHeaderIbmServer = 2,
};

// HTTP statuses the model names (the program's own are in PageStatus.h).
enum : int {
    kStatusOk = 200,
    kStatusNotModified = 304,
    kStatusNotFound = 404,
    kStatusUnsupportedType = 415,
    kStatusTimedOut = 900,
};

constexpr uint64_t kNeverExpires = 0x7FFFFFFFFFFFFFFFull;

// 300 to 303 and 305 to 399 read as 200; every other value, 304 included,
// as it is. The one place that rule lives.
int GetEffectiveStatus(int status);
// 200, 300 to 399 and 1000 to 1003: a page that answered, or one the program
// has not asked (yet).
bool IsStatusOk(int status);

class CPageHeaders : public CPersistent<FourCC("PHdr"), 5> {
public:
    void SetContentType(std::string_view text);
    // Lower case, without quotes and the blanks around it.
    void SetCharset(std::string_view name);
    void AddCookie(std::string text) { cookies.push_back(std::move(text)); }
    int GetEffectiveStatus() const { return ::GetEffectiveStatus(status); }
    bool IsStatusOk() const { return ::IsStatusOk(status); }
    std::size_t EstimateMemory() const;

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    // Read into the page's member, never made on its own.
    bool CanCreateFromToc() const override { return false; }
    // The stored fields after the class version: a page of version 8 holds
    // them in place, in the layout of version 1.
    void ReadFields(CObjIStream& in, uint16_t version);

    int status = kStatusNotVisited;
    int flags = kHeaderCaseInsensitive;
    int contentLength = 0;
    int bytesReceived = 0;
    int downloadTime = 0; // milliseconds
    int redirectStatus = kStatusNotVisited;
    uint64_t lastModified = 0; // FILETIME
    uint64_t expires = kNeverExpires;
    CInternString location; // the Location header, else the requested URL
    CInternString mimeType; // lower case
    CInternString charset;
    CInternString statusText;
    CInternString etag;
    std::vector<std::string> cookies;
    std::map<CInternString, CInternString, CInternStringLess> otherHeaders;
};
