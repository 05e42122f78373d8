/*
 * Checks HttpResponse::Header on one raw head: names match in any case, blanks around name and
 * value are trimmed, the first line of a name wins, and the status line and lines without a colon
 * never match.
 */
#include "platform/HttpClient.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(HttpResponseTest, HeaderFindsTheFirstLineOfThatNameInAnyLetterCase) {
    HttpResponse response;
    // The status line contains "Location:" yet must not answer for Location. The empty name
    // matches ": nameless", and the trailing space after text/html is trimmed.
    response.rawHeaders = "HTTP/1.1 200 Location: status\r\n"
                          "Server: nginx\r\n"
                          "content-TYPE:text/html \r\n"
                          " Location :\t/first\r\n"
                          "Location: /second\r\n"
                          "\tX-Tab\t: tabbed\r\n"
                          "X-Empty:\r\n"
                          "no colon here\r\n"
                          ": nameless\r\n"
                          "\r\n";
    struct Case {
        const char* name;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"Content-Type", "text/html"},
        {"CONTENT-type", "text/html"},
        {"server", "nginx"},
        {"Location", "/first"},
        {"X-Tab", "tabbed"},
        {"X-Empty", ""},
        {"", "nameless"},
        {"HTTP/1.1 200 Location", std::nullopt},
        {"no colon here", std::nullopt},
        {"Content", std::nullopt},
        {"Missing", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(response.Header(c.name), c.value);
    }
}
