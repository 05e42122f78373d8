#pragma once
// Generated pages as a browser reads them: the attributes of elements, from
// an HTML parser, so that tests check structure and never bytes.
#include <map>
#include <string>
#include <vector>

using HtmlAttributes = std::map<std::string, std::string>;

// The attributes of every element called name, in document order, with
// character references decoded.
std::vector<HtmlAttributes> HtmlElements(const std::string& page, const char* name);
