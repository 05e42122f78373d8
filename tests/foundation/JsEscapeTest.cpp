/*
 * Table-driven test of EscapeJsString. Each case pairs raw UTF-8 text with the expected escaped
 * form, covering quotes, backslashes, script and comment delimiters, control characters and the
 * two Unicode line separators.
 */
#include "foundation/JsEscape.h"

#include <gtest/gtest.h>

namespace {

TEST(JsEscapeTest, NothingCanEndTheStringOrTheScript) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"plain été", "plain été"},
        {"C:\\", "C:\\\\"},
        {"a\"b'c", "a\\\"b\\'c"},
        {"</script><!--", "\\x3C/script\\x3E\\x3C!--"},
        {"line\nend\r\t", "line\\nend\\r\\x09"},
        {"x\xE2\x80\xA8y\xE2\x80\xA9z", "x\\u2028y\\u2029z"},
        // Other three-byte characters and a cut sequence are kept.
        {"\xE2\x80\xA6", "\xE2\x80\xA6"},
        {"\xE2\x80", "\xE2\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeJsString(c.text), c.escaped) << c.text;
}

} // namespace
