#pragma once
// A transfer that follows the redirects of its responses itself, so that
// each hop can be reported: only to http and https addresses, and at most
// kMaxRedirects of them. A redirect to any other scheme (a file: address
// would read local files into the map) or one hop too many ends the
// transfer with 503.
#include "platform/HttpClient.h"

#include <functional>
#include <string>

constexpr int kMaxRedirects = 20;

struct RedirectingResult {
    HttpResult result;          // of the final hop
    int lastRedirectStatus = 0; // 0 when there was no redirect
};

// Sends request (whose url is replaced by the wire form of each hop's
// canonical address, starting with canonicalUrl); sink receives the final
// response only. onRedirect, when set, gets each new canonical address and
// the status of the response that asked for it.
RedirectingResult
PerformRedirecting(HttpClient& client, HttpRequest request, const std::string& canonicalUrl,
                   HttpSink& sink,
                   const std::function<void(const std::string& url, int status)>& onRedirect);
