#include "shell/PublishSites.h"

#include "foundation/Prefs.h"
#include "platform/AsciiNoCase.h"
#include "platform/RegistryStore.h"
#include "platform/SystemError.h"

namespace {

// "\" separates key names, so a site name cannot be a key name as it is;
// the Name value keeps it unchanged.
std::string KeyNameOf(std::string name) {
    for (char& c : name)
        if (c == '\\')
            c = '_';
    return name;
}

std::string SitesKeyPath() { return std::string(CPrefs::kKeyName) + "\\" + CPublishSites::kSubKey; }

} // namespace

CPublishSites::CPublishSites(RegistryStore* store) : m_store(store) {}

RegistryStore* CPublishSites::Store() const {
    if (m_store)
        return m_store;
    return g_theRegistry ? &*g_theRegistry : nullptr;
}

bool CPublishSites::IsAvailable() const { return Store() != nullptr; }

std::vector<PublishSite> CPublishSites::List() const {
    std::vector<PublishSite> sites;
    RegistryStore* store = Store();
    if (!store)
        return sites;
    const RegistryOpenResult root = store->Open(SitesKeyPath(), false);
    if (root.error)
        return sites;
    for (const std::string& keyName : root.key.EnumSubKeyNames()) {
        const RegistryOpenResult entry = root.key.OpenSubKey(keyName, false);
        if (entry.error)
            continue;
        PublishSite site;
        site.name = entry.key.QueryString("Name").value_or(keyName);
        site.url = entry.key.QueryString("URL").value_or("");
        site.user = entry.key.QueryString("User").value_or("");
        site.keyFile = entry.key.QueryString("KeyFile").value_or("");
        if (!site.name.empty() && !site.url.empty())
            sites.push_back(std::move(site));
    }
    return sites;
}

std::optional<PublishSite> CPublishSites::Find(const std::string& name) const {
    for (PublishSite& site : List())
        if (EqualNoCase(site.name, name))
            return std::move(site);
    return std::nullopt;
}

uint32_t CPublishSites::Save(const PublishSite& site) {
    RegistryStore* store = Store();
    if (!store)
        return sys::kInvalidHandle;
    const RegistryOpenResult entry =
        store->OpenOrCreate(SitesKeyPath() + "\\" + KeyNameOf(site.name));
    if (entry.error)
        return entry.error;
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
    if (const uint32_t error = root.key.DeleteSubKey(KeyNameOf(name)))
        return error;
    return store->Flush();
}
