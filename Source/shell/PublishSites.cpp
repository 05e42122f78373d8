/*
 * Keeps the publishing sites in the settings store, one sub-key per site under the program key's
 * "Publishing Sites", and checks a site before it is kept. Each call looks up the store again
 * through Store(), which falls back to g_theRegistry when no store was given. A successful write
 * ends with Flush. Store failures are returned as numeric codes, 0 meaning success. Reads that
 * fail produce fewer sites instead of an error.
 */
#include "shell/PublishSites.h"

#include "foundation/Prefs.h"
#include "platform/AsciiNoCase.h"
#include "platform/RegistryStore.h"
#include "platform/SystemError.h"

#include <QUrl>

#include <algorithm>

namespace {

// "\" separates key names, so a site name cannot be a key name as it is;
// the Name value keeps it unchanged.
std::string KeyNameOf(std::string name) {
    // For example, a site named "a\b" is stored under the key "a_b".
    for (char& c : name)
        if (c == '\\')
            c = '_';
    return name;
}

std::string SitesKeyPath() { return std::string(CPrefs::kKeyName) + "\\" + CPublishSites::kSubKey; }

bool HasControlCharacter(const std::string& text) {
    // C0 control bytes and DEL count as control characters. Bytes from 0x80 up, as in UTF-8, pass.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

} // namespace

std::string CheckPublishSite(const PublishSite& site) {
    if (site.name.empty() || HasControlCharacter(site.name))
        return "Give the publishing site a name.";
    // Strict parsing makes malformed addresses invalid, so they are refused below.
    const QUrl url(QString::fromStdString(site.url), QUrl::StrictMode);
    const std::string scheme = url.scheme().toLower().toStdString();
    // The schemes Publisher posts with: file copies into a folder, and the others go through
    // libcurl.
    static const std::string kSchemes[] = {"sftp", "scp", "ftp", "ftps", "http", "https", "file"};
    if (!url.isValid() || HasControlCharacter(site.url) ||
        std::find(std::begin(kSchemes), std::end(kSchemes), scheme) == std::end(kSchemes))
        return "The address must begin with sftp://, scp://, ftp://, ftps://, http://, https:// "
               "or file://.";
    // A password in the address is refused outright rather than dropped.
    if (!url.password().isEmpty())
        return "Do not put a password into the address: no password is kept. Logins come from "
               "ssh-agent, a key file or ~/.netrc.";
    if (scheme == "file" && (url.path().isEmpty() ||
                             !(url.host().isEmpty() || url.host() == QLatin1String("localhost"))))
        return "A file: address must name a folder on this computer.";
    if (scheme != "file" && url.host().isEmpty())
        return "The address names no server.";
    if (HasControlCharacter(site.user) || HasControlCharacter(site.keyFile))
        return "The user name and the key file cannot hold control characters.";
    return {};
}

CPublishSites::CPublishSites(RegistryStore* store) : m_store(store) {}

RegistryStore* CPublishSites::Store() const {
    if (m_store)
        return m_store;
    // Null only when no store was given and there is no g_theRegistry.
    return g_theRegistry ? &*g_theRegistry : nullptr;
}

bool CPublishSites::IsAvailable() const { return Store() != nullptr; }

std::vector<PublishSite> CPublishSites::List() const {
    std::vector<PublishSite> sites;
    RegistryStore* store = Store();
    if (!store)
        return sites;
    // If the sites key cannot be opened, the list is empty.
    const RegistryOpenResult root = store->Open(SitesKeyPath(), false);
    if (root.error)
        return sites;
    for (const std::string& keyName : root.key.EnumSubKeyNames()) {
        const RegistryOpenResult entry = root.key.OpenSubKey(keyName, false);
        if (entry.error)
            continue;
        PublishSite site;
        // Without a Name value, the key name stands in, which may show "_" where the name had "\".
        site.name = entry.key.QueryString("Name").value_or(keyName);
        site.url = entry.key.QueryString("URL").value_or("");
        site.user = entry.key.QueryString("User").value_or("");
        site.keyFile = entry.key.QueryString("KeyFile").value_or("");
        // Entries lacking a name or an address are skipped.
        if (!site.name.empty() && !site.url.empty())
            sites.push_back(std::move(site));
    }
    return sites;
}

std::optional<PublishSite> CPublishSites::Find(const std::string& name) const {
    // Reads the whole list on each call and returns the first match, ignoring case.
    for (PublishSite& site : List())
        if (EqualNoCase(site.name, name))
            return std::move(site);
    return std::nullopt;
}

uint32_t CPublishSites::Save(const PublishSite& site) {
    RegistryStore* store = Store();
    // With no store, kInvalidHandle is returned as the failure code.
    if (!store)
        return sys::kInvalidHandle;
    const RegistryOpenResult entry =
        store->OpenOrCreate(SitesKeyPath() + "\\" + KeyNameOf(site.name));
    if (entry.error)
        return entry.error;
    // The values are written in this order. The first failing write returns at once, leaving the
    // earlier values written and the store not flushed.
    for (const auto& [name, value] : {std::pair<const char*, const std::string&>{"Name", site.name},
                                      {"URL", site.url},
                                      {"User", site.user},
                                      {"KeyFile", site.keyFile}})
        if (const uint32_t error = entry.key.SetString(name, value))
            return error;
    return store->Flush();
}

uint32_t CPublishSites::Remove(const std::string& name) {
    RegistryStore* store = Store();
    if (!store)
        return sys::kInvalidHandle;
    const RegistryOpenResult root = store->Open(SitesKeyPath(), true);
    if (root.error)
        return root.error;
    // Goes through KeyNameOf so that the key removed is the one Save wrote.
    if (const uint32_t error = root.key.DeleteSubKey(KeyNameOf(name)))
        return error;
    return store->Flush();
}
