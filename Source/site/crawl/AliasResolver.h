#pragma once
// Default-document aliases during a walk: a folder's index page and the
// folder address are one page, confirmed once per site by comparing HEAD
// responses sent through the walk's download layer.
class CLink;
class CWeb;
class IBrowserControl;

class CAliasResolver {
public:
    // browser may be null: only aliases a site has confirmed are then given.
    CAliasResolver(CWeb& web, IBrowserControl* browser) : m_web(web), m_browser(browser) {}

    // Gives a link found on a page the alias of its address, or the address
    // and alias of a known link for it; its locality, decided from its
    // address when it was made, is decided again when these change.
    void Resolve(CLink& link) const;

private:
    void FindAlias(CLink& link) const;

    CWeb& m_web;
    IBrowserControl* m_browser;
};
