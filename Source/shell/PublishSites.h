#pragma once
// The named publishing sites a map can be posted to. They live in the
// settings under "Publishing Sites", one sub-key per site with the values
// Name, URL, User and KeyFile. No password is ever stored: logins come from
// ssh-agent, a key file or ~/.netrc.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class RegistryStore;

struct PublishSite {
    std::string name;
    // sftp://, scp://, ftp://, ftps://, http(s):// (WebDAV) or file://
    std::string url;
    std::string user;
    // A private key for sftp/scp; empty: ssh-agent or ~/.ssh keys.
    std::string keyFile;
};

// Why site cannot be kept as a publishing site, or empty when it can: it
// needs a name, an address of a scheme the program posts with, a local
// folder for file:, and no password in the address.
std::string CheckPublishSite(const PublishSite& site);

// The list that the publish command and a scheduled task's publish page
// choose from.
class IPublishSites {
public:
    virtual ~IPublishSites() = default;
    // False when there is no store to keep sites in.
    virtual bool IsAvailable() const = 0;
    virtual std::vector<PublishSite> List() const = 0;
};

class CPublishSites final : public IPublishSites {
public:
    static constexpr const char* kSubKey = "Publishing Sites";

    // Over the settings' store; null means g_theRegistry.
    explicit CPublishSites(RegistryStore* store = nullptr);

    bool IsAvailable() const override;
    // In the store's order (names without regard to case).
    std::vector<PublishSite> List() const override;
    // The site of that name, letter case ignored.
    std::optional<PublishSite> Find(const std::string& name) const;
    // Adds or replaces the site of that name and writes the settings file;
    // returns a Win32-compatible code (0 = success).
    uint32_t Save(const PublishSite& site);
    uint32_t Remove(const std::string& name);

private:
    RegistryStore* Store() const;
    RegistryStore* m_store;
};
