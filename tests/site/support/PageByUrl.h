#pragma once
// Finding a page of a model by its address, for tests.
#include <string>

class CPage;
class CWeb;

// The first page of any site whose URL is url, or null.
CPage* FindPageByUrl(const CWeb& web, const std::string& url);
