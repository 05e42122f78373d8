/*
 * Wraps OpenSP's ParserApp so that one object sets up a parse and runs it once, with every catalog
 * look-up going through a guard. The constructor sets the options and installs
 * CPageCatalogManager. That manager wraps each catalog the SOCatalogManager builds in a
 * CPageEntityCatalog, which refuses a page's formally written system identifiers and empties any
 * answer naming more than plain files. Parse then drives the parser into the caller's
 * SGMLApplication, stopping early once Halt sets m_cancel.
 */
#include "checking/SgmlParserRun.h"

#include <OpenSP/EntityCatalog.h>
#include <OpenSP/EntityDecl.h>
#include <OpenSP/ExtendEntityManager.h>
#include <OpenSP/GenericEventHandler.h>
#include <OpenSP/ParserApp.h>
#include <OpenSP/SOEntityCatalog.h>

#include <cctype>

namespace {

using namespace SP_NAMESPACE;

// View reads OpenSP's Char buffer in place as char32_t, which needs the two types to be the same
// size.
static_assert(sizeof(Char) == sizeof(char32_t));

std::u32string_view View(const StringC& text) {
    return {reinterpret_cast<const char32_t*>(text.data()), text.size()};
}

// The catalogs' answers, minus anything the page could make them name
// beyond plain files.
class CPageEntityCatalog : public EntityCatalog {
public:
    explicit CPageEntityCatalog(ConstPtr<EntityCatalog> catalogs)
        : m_catalogs(std::move(catalogs)) {}

    Boolean sgmlDecl(const CharsetInfo& charset, Messenger& messenger, const StringC& systemId,
                     StringC& result) const override {
        return m_catalogs->sgmlDecl(charset, messenger, systemId, result) && Checked(result);
    }
    Boolean lookup(const EntityDecl& decl, const Syntax& syntax, const CharsetInfo& charset,
                   Messenger& messenger, StringC& result) const override {
        // An entity with no declared system identifier, such as one with a public identifier only,
        // still goes to the catalogs.
        const StringC* declared = decl.systemIdPointer();
        if (declared && !CSgmlParserRun::IsPageSystemIdAllowed(View(*declared)))
            return false;
        return m_catalogs->lookup(decl, syntax, charset, messenger, result) && Checked(result);
    }
    Boolean lookupPublic(const StringC& publicId, const CharsetInfo& charset, Messenger& messenger,
                         StringC& result) const override {
        return m_catalogs->lookupPublic(publicId, charset, messenger, result) && Checked(result);
    }
    Boolean lookupChar(const StringC& name, const CharsetInfo& charset, Messenger& messenger,
                       UnivChar& result) const override {
        // Passed through unchanged, since the answer is a character and not an identifier.
        return m_catalogs->lookupChar(name, charset, messenger, result);
    }

private:
    // Empties result whenever it names anything but files, so a refused answer carries no
    // identifier on to the parser.
    static bool Checked(StringC& result) {
        if (CSgmlParserRun::NamesFilesOnly(View(result)))
            return true;
        result.resize(0);
        return false;
    }

    ConstPtr<EntityCatalog> m_catalogs;
};

class CPageCatalogManager : public ExtendEntityManager::CatalogManager {
public:
    explicit CPageCatalogManager(ExtendEntityManager::CatalogManager* catalogs)
        : m_catalogs(catalogs) {}

    ConstPtr<EntityCatalog> makeCatalog(StringC& systemId, const CharsetInfo& charset,
                                        ExtendEntityManager* manager,
                                        Messenger& messenger) const override {
        // Each catalog the wrapped manager builds is handed back inside the page guard, and
        // OpenSP's reference-counted ConstPtr takes over the new object.
        return new CPageEntityCatalog(
            m_catalogs->makeCatalog(systemId, charset, manager, messenger));
    }
    Boolean mapCatalog(ParsedSystemId& systemId, ExtendEntityManager* manager,
                       Messenger& messenger) const override {
        return m_catalogs->mapCatalog(systemId, manager, messenger);
    }

private:
    // Owns the wrapped manager and deletes it along with this one.
    std::unique_ptr<ExtendEntityManager::CatalogManager> m_catalogs;
};

} // namespace

struct CSgmlParserRun::App : public ParserApp {
    // Only the options and the entity manager are used: the parse runs its own
    // handler, so the application's event loop is never entered.
    ErrorCountEventHandler* makeEventHandler() override { return nullptr; }
    ParserOptions& Options() { return options_; }
};

CSgmlParserRun::CSgmlParserRun(const Options& options) : m_app(std::make_unique<App>()) {
    App& app = *m_app;
    app.processOption('n', nullptr); // message numbers
    app.processOption('R', nullptr); // files from the search folders only
    app.Options().eventsWanted.addCommentDecls();
    if (!options.searchDir.empty())
        app.processOption('D', options.searchDir.c_str());
    if (options.xml)
        app.processOption('w', "xml");
    // The catalogs are named here rather than by option, so that the
    // entity manager asks them through the page's guard; the environment
    // and the document's folder name none.
    Vector<StringC> catalogs;
    if (!options.catalog.empty())
        catalogs.push_back(app.convertInput(options.catalog.c_str()));
    app.entityManager()->setCatalogManager(new CPageCatalogManager(SOCatalogManager::make(
        catalogs, catalogs.size(), &app.systemCharset(), &app.systemCharset(), false)));
}

CSgmlParserRun::~CSgmlParserRun() = default;

void CSgmlParserRun::Parse(std::string input, SGMLApplication& application) {
    App& app = *m_app;
    // makeSystemId takes an argv-like array of non-const strings; input is a by-value copy, so its
    // buffer can be passed in.
    char* files[1] = {input.data()};
    StringC systemId;
    // An input that yields no system identifier ends the call with no parse at all.
    if (!app.makeSystemId(1, files, systemId))
        return;
    app.initParser(systemId);
    bool messagesInhibited = true;
    MsgGenericEventHandler handler(application, false, app, &messagesInhibited);
    // parseAll watches m_cancel, and Halt setting it to 1 ends the parse at the next event.
    app.parseAll(app.parser(), handler, &m_cancel);
}

bool CSgmlParserRun::IsPageSystemIdAllowed(std::u32string_view declared) {
    // Only the first non-blank character decides: "  <OSFD>0" is refused, "html.dtd" passes, and
    // an empty or all-blank identifier passes.
    for (const char32_t c : declared)
        if (c != U' ' && c != U'\t' && c != U'\r' && c != U'\n')
            return c != U'<';
    return true;
}

bool CSgmlParserRun::NamesFilesOnly(std::u32string_view generated) {
    static constexpr std::u32string_view kFile = U"OSFILE";
    // Every '<' must open "<OSFILE>" or "<OSFILE " with each letter in upper or lower case. So
    // "<URL>x" fails, and text with no '<' at all passes.
    for (std::size_t at = generated.find(U'<'); at != std::u32string_view::npos;
         at = generated.find(U'<', at + 1)) {
        const std::u32string_view rest = generated.substr(at + 1);
        // At least one character must follow the six letters, so a "<OSFILE" at the very end
        // fails.
        if (rest.size() <= kFile.size())
            return false;
        for (std::size_t i = 0; i < kFile.size(); ++i)
            if (rest[i] != kFile[i] && rest[i] != kFile[i] + (U'a' - U'A'))
                return false;
        if (rest[kFile.size()] != U'>' && rest[kFile.size()] != U' ')
            return false;
    }
    return true;
}
