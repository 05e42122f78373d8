/*
 * Follows redirects hop by hop. Each hop sends the request through a HopSink, which cuts off a
 * redirect that carries a Location and passes every other response to the caller's sink.
 * PerformRedirecting then resolves the Location against the current address and allows only http
 * and https targets within kMaxRedirects. It reports each hop and loops.
 */
#include "site/download/RedirectingTransfer.h"

#include "foundation/Log.h"
#include "platform/Url.h"

#include <optional>

namespace {

bool IsRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Passes the final response on; a redirect's head ends its hop at once.
class HopSink : public HttpSink {
public:
    explicit HopSink(HttpSink& finalSink) : m_finalSink(finalSink) {}

    // A redirect status without a Location header is passed on as the final response.
    bool OnHead(const HttpResponse& response) override {
        if (IsRedirectStatus(response.status)) {
            m_location = response.Header("Location");
            if (m_location)
                return false;
        }
        return m_finalSink.OnHead(response);
    }
    bool OnBody(const char* data, size_t size) override { return m_finalSink.OnBody(data, size); }

    // The Location of a redirect that ended the hop.
    const std::optional<std::string>& Location() const { return m_location; }

private:
    HttpSink& m_finalSink;
    std::optional<std::string> m_location;
};

} // namespace

RedirectingResult
PerformRedirecting(HttpClient& client, HttpRequest request, const std::string& canonicalUrl,
                   HttpSink& sink,
                   const std::function<void(const std::string& url, int status)>& onRedirect) {
    RedirectingResult outcome;
    std::string current = canonicalUrl;
    // hop counts the redirects already followed. Hop 0 is the first request, so with kMaxRedirects
    // at 20, twenty redirects are followed and a redirect answered at hop 20 is refused.
    for (int hop = 0;; ++hop) {
        const std::optional<std::string> wire = url::toRequestUri(current);
        if (!wire) {
            outcome.result = HttpResult();
            outcome.result.status = kHttpInvalidUrl;
            outcome.result.error = "cannot be requested";
            return outcome;
        }
        request.url = *wire;
        HopSink hopSink(sink);
        outcome.result = client.Perform(request, hopSink);
        if (!hopSink.Location())
            return outcome;

        const std::optional<std::string> target = url::combine(current, *hopSink.Location());
        // A Location that cannot be combined or cracked counts as not web and is refused.
        const std::optional<url::Parts> parts = target ? url::crack(*target) : std::nullopt;
        const bool web =
            parts && (parts->id == url::Scheme::Http || parts->id == url::Scheme::Https);
        if (!web || hop >= kMaxRedirects) {
            g_theLog.Printf(LOG_CRAWL, "redirect from %s to %s refused\n", current.c_str(),
                            hopSink.Location()->c_str());
            outcome.result = HttpResult();
            outcome.result.status = kHttpFailed;
            outcome.result.error = "redirect refused";
            return outcome;
        }
        // result still holds the redirect's response here, because the hop sink ended that hop at
        // its head.
        outcome.lastRedirectStatus = outcome.result.response.status;
        current = *target;
        if (onRedirect)
            onRedirect(current, outcome.lastRedirectStatus);
    }
}
