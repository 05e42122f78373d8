#pragma once
// Whether an attribute value reads the same whatever the page's charset and
// holds no reference: 7-bit text without an escape (which would switch an
// ISO-2022 charset) or an ampersand. Most addresses are such text and are
// made into links as they stand, without a converted copy.
#include <string_view>

bool IsPlainValue(std::string_view text);
