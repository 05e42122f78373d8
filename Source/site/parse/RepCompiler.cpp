/*
 * Connects the generated robots.txt parser to a site. Lex pulls tokens from the scanner, and
 * SetApplies records whether the current record concerns this program. AddRule turns each
 * applicable Disallow path into a pattern link under the start link's root URL.
 */
#include "site/parse/RepCompiler.h"

#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "foundation/Utf8.h"
#include "site/model/Link.h"
#include "site/model/Site.h"

#include <memory>
#include <string>

CRepCompiler::CRepCompiler(std::FILE* file, CSite& site)
    : m_scanner(file, m_strings), m_site(site) {}

int CRepCompiler::Lex(TokenValue& value) {
    const int token = m_scanner.Next(value);
    // The last token's value is kept so that Error can log the text where the parser stopped.
    m_value = value;
    return token;
}

void CRepCompiler::AddRule(std::string_view path) {
    const CLink* const start = m_site.GetStartLink();
    if (!m_applies || path.empty() || !start)
        return;
    // The pattern must fit a URL; a path cut short only blocks more.
    const std::string root = start->GetRootUrl();
    // The pattern is the root, then the path cut to kMaxUrlLength - 1 - root.size() bytes, then
    // '*', so it never exceeds kMaxUrlLength.
    if (root.size() + 1 >= kMaxUrlLength)
        return;
    std::string pattern =
        root + std::string(Utf8Prefix(SanitizeUtf8(path), kMaxUrlLength - 1 - root.size()));
    pattern += '*';
    m_site.AddRobotsRule(std::make_unique<CLink>(kLinkPattern, pattern, nullptr));
    // "Disallow: /" covers the whole site, so the site is also marked blocked.
    if (path == "/") {
        m_site.SetBlocked(true);
        g_theLog.Printf(LOG_PARSE, "Disallow: site blocked for our agent\n");
    }
}

void CRepCompiler::Error(const char* message) {
    const std::string_view text = m_strings.Text(m_value);
    const CLink* const start = m_site.GetStartLink();
    g_theLog.Printf(LOG_PARSE, "ROBOTS.TXT %s (%s) tokens: %s \n", message,
                    start ? start->GetUrl().c_str() : "",
                    text.empty() ? "(null)" : std::string(text).c_str());
}
