#pragma once
// One reference from a page to an address, and the identity of every page
// (each page owns a link for its own address). A link normalises its URL
// when it is made, so that equal addresses compare equal.
#include "platform/SlabPool.h"
#include "site/model/InternString.h"
#include "site/model/PersistentObj.h"
#include "site/model/WebScope.h"

#include <cstdint>
#include <string>
#include <string_view>

class CLinkRegistry;
class CPage;
class ILinkSource;
class IPageSite;

// What kind of reference a link is.
enum LinkType : int {
    kLinkUndecided = 0, // a local file's path becomes kLinkLocalFile, anything else kLinkAnchor
    kLinkAnchor = 1,    // anchor, image-map area, META refresh, start address, robots.txt
    kLinkFrame = 2,     // its target page keeps the link's depth
    kLinkImage = 3,
    kLinkIsmap = 4,
    kLinkBase = 5, // BASE href, checker links, a page's second link
    kLinkLocalFile = 6,
    kLinkPattern = 7,  // URL and href are a wildcard pattern
    kLinkUserPage = 8, // a user-created page without an address
    kLinkOwn = 9,      // a page's own link
    kLinkRuleParse = 10,
    kLinkRuleTarget = 11,
};

// Where a link leads relative to the page it was found on.
enum LinkLocality : int {
    kLocalityUndecided = 0,
    kLocalityStart = 1,    // no source page, or the site's start address
    kLocalityFragment = 2, // the text is only a fragment
    kLocalitySameSite = 3,
    kLocalityOtherSite = 4,
};

enum LinkScheme : int {
    kSchemeOther = 0,
    kSchemeHttp = 1, // http and https
    kSchemeFile = 2,
    kSchemeMailto = 3,
    kSchemeFtp = 4,
    kSchemeGopher = 5,
    kSchemeNews = 6,
    kSchemeReserved = 7, // followable, never produced
};

enum LinkFlags : int {
    kLinkExists = 1,     // cleared for a missing local file
    kLinkNoMap = 2,      // rel="nomap": ignored by the page tree
    kLinkFoundAgain = 4, // re-check mark
};

// Longest text a link normalises; a longer one is kept but not followed.
constexpr std::size_t kMaxUrlLength = 2083;

// Links take fixed slots of a pool rather than the general heap.
class CLink : public CPersistent<FourCC("Link"), 4>, public sys::CSlabAllocated<CLink> {
public:
    // An empty link (the stream's factory).
    CLink();
    // A link of the given type for a text found on source (a page, or null).
    CLink(int type, std::string_view text, ILinkSource* source);
    // A copy of every member with another type; the strings are shared.
    CLink(const CLink& other, int type);
    ~CLink() override;
    CLink(const CLink&) = delete;
    CLink& operator=(const CLink&) = delete;

    int GetType() const { return m_type; }
    int GetLocality() const { return m_locality; }
    void SetLocality(int locality) { m_locality = uint16_t(locality); }
    int GetScheme() const { return m_scheme; }
    int GetFlags() const { return m_flags; }
    bool HasFlag(int flag) const { return (m_flags & flag) != 0; }
    void SetFlag(int flag, bool on) {
        m_flags = uint16_t(on ? (m_flags | flag) : (m_flags & ~flag));
    }
    int GetDepth() const { return m_depth; }

    // The page the link was found on; defined in Page.h, which knows that
    // a page is the source a link keeps.
    inline CPage* GetSourcePage() const;
    inline void SetSourcePage(CPage* page);
    CPage* GetTargetPage() const { return m_target; }
    void SetTargetPage(CPage* page) { m_target = page; }

    const CInternString& GetUrl() const { return m_url; }
    const CInternString& GetHref() const { return m_href; }
    const CInternString& GetAlias() const { return m_alias; }
    void SetAlias(std::string_view alias) { m_alias.Assign(alias); }
    // Replaces the URL with an address that is already canonical (a redirect).
    void SetCanonicalUrl(std::string_view address) { m_url.Assign(address); }

    int GetLine() const { return m_line; }
    int GetColumn() const { return m_column; }
    void SetSourcePosition(int line, int column) {
        m_line = line;
        m_column = column;
    }

    // Images and rule targets only in kModeAllSites of the source page's web.
    bool IsFollowable() const;
    // IsFollowable, and outside kModeAllSites also not a rule-parse link.
    bool IsFollowableInMode() const;
    // Whether the two name one address, letter case per this link's site.
    bool IsSameUrl(const CLink& other) const;
    bool IsInSite(const IPageSite& site) const;
    // Whether this URL matches the pattern link's wildcard pattern.
    bool MatchesPattern(const CLink& pattern) const;
    // Takes the URL and alias of the registered link for the same address.
    void TakeAddressOf(const CLink& registered) {
        m_alias = registered.m_alias;
        m_url = registered.m_url;
    }
    // Where the link leads relative to its source page, decided from its
    // address (again after the address changed).
    void DecideLocality();
    // For a file: address, asks the file system again whether the file
    // exists (kLinkExists); other links are left as they are.
    void CheckFileExists();
    // Leaves the registry the link was entered in, if any.
    void LeaveRegistry();

    // Scheme, "://", host and a port that is not the scheme's default.
    std::string GetRootUrl() const;
    std::string GetHostName() const;
    // The path without query and fragment.
    std::string GetPath() const;
    std::string GetFileName() const;
    // The text after the path's last "." when it follows the last "/".
    std::string GetExtension() const;

    std::size_t EstimateMemory() const;

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;

private:
    friend class CLinkRegistry;

    // The walk mode of the source page's web, which decides whether images
    // and rule links are followed.
    TraverseMode WalkMode() const;
    void SetUrl(std::string_view text);
    void SetLocalFile(std::string_view text);

    ILinkSource* m_source = nullptr;
    CPage* m_target = nullptr;
    CInternString m_url;
    CInternString m_href;
    CInternString m_alias;
    int m_line = 0;
    int m_column = 0;
    int m_depth = 0;
    // The number of the registry this link was entered in (0 none); the
    // registry keeps the keys, so that the link leaves exactly those when it
    // dies or moves.
    uint16_t m_registry = 0;
    // A LinkType, LinkLocality, LinkScheme and LinkFlags in the bits each
    // needs: a model holds a dozen links a page, so a link fills one cache
    // line and no more.
    uint16_t m_type : 4 = kLinkUndecided;
    uint16_t m_locality : 3 = kLocalityUndecided;
    uint16_t m_scheme : 3 = kSchemeOther;
    uint16_t m_flags : 3 = kLinkExists;
};

// Whether two addresses are equal ignoring a fragment and one trailing
// separator.
bool CompareUrls(char separator, std::string_view a, std::string_view b, bool ignoreCase);

// The shortest tail of host after a "." that is still as long as a
// registered domain of its top-level domain must be; an IP address whole.
std::string GetRegisteredDomain(std::string_view host);

// The URL text matched against a wildcard pattern ("*" for any run).
bool MatchesUrlPattern(std::string_view url, std::string_view pattern);
