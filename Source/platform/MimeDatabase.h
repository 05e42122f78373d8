#pragma once
// Content types by file extension, in place of the system's MIME database:
// a fixed table, so that a page's type does not depend on the machine.
#include <string>
#include <string_view>

// The content type of a file extension (without ".", letter case ignored),
// or "" when the table has none.
std::string ContentTypeForExtension(std::string_view extension);
