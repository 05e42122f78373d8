#pragma once
// A plain-text listing of a crawled model, one tab-separated line per page:
// URL, status, title, depth, in-links and out-links, sites and pages in
// their stored order. For the crawl benchmark's output and for comparing a
// crawl with what it should have found.
#include <string>

class CPage;
class CWeb;

std::string FormatPageLine(const CPage& page);
std::string FormatWebListing(const CWeb& web);
