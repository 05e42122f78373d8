// A server's response head as the download layer reads it into the page's
// headers record: any bytes as the raw header block, the first line as the
// status line. The record's texts must come out as valid UTF-8.
#include "foundation/Utf8.h"
#include "platform/HttpClient.h"
#include "site/download/BrowserControl.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HttpResponse response;
    response.rawHeaders.assign(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = response.rawHeaders.find("\r\n");
    response.statusText = response.rawHeaders.substr(0, lineEnd);
    response.status = size > 0 ? data[0] * 4 : 0;
    const CPageHeaders headers = CBrowserControl::GetHeaders(response, "http://h/a.b");
    for (const CInternString* text : {&headers.location, &headers.mimeType, &headers.charset,
                                      &headers.etag, &headers.statusText}) {
        if (!IsValidUtf8(text->View()))
            std::abort();
    }
    for (const auto& [name, value] : headers.otherHeaders) {
        if (!IsValidUtf8(name.View()) || !IsValidUtf8(value.View()))
            std::abort();
    }
    for (const std::string& cookie : headers.cookies) {
        if (!IsValidUtf8(cookie))
            std::abort();
    }
    return 0;
}
