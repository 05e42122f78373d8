#pragma once
// The settings object: every application setting is a public member that
// knows its stored name and default. g_thePrefs holds the application's
// settings for the whole run; a per-site object holds one crawled site's
// settings in the sub-key "Sites\<site name>".
//
// Settings live in the store g_theRegistry under "Software\Tessarin\Zelvaro
// 4.0". Without a store every setting keeps its default and nothing is
// written, which is also what a store failure gives.
#include "foundation/Global.h"
#include "foundation/PrefsColors.h"
#include "foundation/PrefsFolders.h"
#include "foundation/PrefsHooks.h"
#include "foundation/PrefsStrList.h"
#include "foundation/PrefsString.h"
#include "foundation/PrefsValue.h"
#include "platform/RegistryStore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Every application setting, in the order the store reads and writes them:
// X(member type, member name, how the store keeps it, constructor arguments).
// Stored settings are read and written back, ReadOnly ones only read, and
// NotStored ones live for the run only. The members and the store's list both
// come from this one table, so no setting can be left out of either.
#define ZELVARO_SETTINGS(X)                                                                        \
    X(CPrefsLong, SitesMapped, Stored, "SitesMapped", 0)                                           \
    X(CPrefsLong, PagesMapped, Stored, "PagesMapped", 0)                                           \
    X(CPrefsLong, MappingTime, Stored, "MappingTime", 0)                                           \
    X(CPrefsLong, TimesRun, Stored, "TimesRun", 0)                                                 \
    X(CPrefsLong, PageTimeout, Stored, "PageTimeout", 60000, 1)                                    \
    X(CPrefsLong, PageDelay, Stored, "PageDelay", 100, 0)                                          \
    X(CPrefsLong, FrameDelay, Stored, "FrameDelay", 5000, 0)                                       \
    X(CPrefsLong, AppletDelay, Stored, "AppletDelay", 12000, 0)                                    \
    X(CPrefsLong, DefaultStyle, Stored, "DefaultStyle", 1)                                         \
    X(CPrefsLong, CrawlDepth, Stored, "CrawlDepth", 0x7FFFFFFE, 0)                                 \
    X(CPrefsLong, UseDirPaths, Stored, "UseDirPaths", 0)                                           \
    X(CPrefsLong, UseAreaTags, Stored, "UseAreaTags", 1)                                           \
    X(CPrefsLong, UseParamTags, Stored, "UseParamTags", 0)                                         \
    X(CPrefsLong, ParseJavaScript, Stored, "ParseJavaScript", 0)                                   \
    X(CPrefsLong, VisitSubDomains, Stored, "VisitSubDomains", 0)                                   \
    X(CPrefsLong, UseRobotProtocol, Stored, "UseRobotProtocol", 1)                                 \
    X(CPrefsLong, UseCacheWhileMapping, Stored, "UseCacheWhileMapping", 0)                         \
    X(CPrefsLong, IgnoreCGIScripts, Stored, "IgnoreCGIScripts", 1)                                 \
    X(CPrefsLong, NewPageDays, Stored, "NewPageDays", 14, 0)                                       \
    X(CPrefsLong, TipFlags, Stored, "TipFlags", -1)                                                \
    X(CPrefsLong, AsyncCalls, Stored, "AsyncCalls", 1)                                             \
    X(CPrefsLong, OffscreenThumbs, Stored, "OffscreenThumbs", 1)                                   \
    X(CPrefsLong, ShowPublishMenu, Stored, "ShowPublishMenu", 0)                                   \
    X(CPrefsLong, MapFontPointSize, Stored, "MapFontPointSize", 8)                                 \
    X(CPrefsLong, MapTextColor, Stored, "MapTextColor", 0x000000)                                  \
    X(CPrefsLong, MapBackColor, Stored, "MapBackColor", 0xFFFFFF)                                  \
    X(CPrefsLong, MapFrameColor, Stored, "MapFrameColor", 0x000000)                                \
    X(CPrefsLong, TreeViewText, Stored, "TreeViewText", 2)                                         \
    X(CPrefsLong, MaxPageWeight, Stored, "MaxPageWeight", 0)                                       \
    X(CPrefsLong, MaxExternalPageCount, Stored, "MaxExternalPageCount", 1, 0)                      \
    X(CPrefsLong, MaxPageCount, ReadOnly, "MaxPageCount", 15127, 0)                                \
    X(CPrefsLong, MaxLinkCount, ReadOnly, "MaxLinkCount", 151270, 0)                               \
    X(CPrefsLong, MaxIssueCount, Stored, "MaxIssueCount", 20, 0)                                   \
    X(CPrefsLong, MaxLocationCount, Stored, "MaxLocationCount", 5, 0)                              \
    X(CPrefsLong, LimitLinksOut, Stored, "LimitLinksOut", 500, 0)                                  \
    X(CPrefsLong, UserAgent, Stored, "UserAgent", 0)                                               \
    X(CPrefsLong, MsXmlVersion, Stored, "MsXmlVersion", 6)                                         \
    X(CPrefsLong, AutoUpdate, Stored, "AutoUpdate", 0)                                             \
    X(CPrefsUtfStr, LastWrite, Stored, "LastWrite")                                                \
    X(CPrefsUtfStr, PrefsSiteUrl, Stored, "PrefsSiteUrl")                                          \
    X(CPrefsOsStr, HomePage, NotStored, "HomePage")                                                \
    X(CPrefsOsStr, DefaultDir, Stored, "DefaultDir")                                               \
    X(CPrefsOsStr, MapExtension, Stored, "MapExtension", ".htm")                                   \
    X(CPrefsOsStr, MapFontName, Stored, "MapFontName")                                             \
    X(CPrefsOsStr, RestartStateFile, Stored, "RestartStateFile")                                   \
    X(CPrefsOsStr, RestartSiteFile, Stored, "RestartSiteFile")                                     \
    X(CPrefsOsStr, RestartUrl, Stored, "RestartUrl")                                               \
    X(CPrefsOsStrList, RecentUrlList, Stored, "Recent URL List", "Url")                            \
    X(CPrefsUtfStrList, BlockedUrlList, Stored, "Blocked URL List", "Url")                         \
    X(CPrefsUtfStrList, SeoKeywordList, Stored, "SEO Keyword List", "Key")                         \
    X(CPrefsUtfStrList, ErrorKeywordList, Stored, "Error Keyword List", "Key")                     \
    X(CPrefsUtfStrList, IgnoredRuleList, Stored, "Ignored Rule List", "Rule")                      \
    /* entry 0 the HTML editor, entry 1 the text editor */                                         \
    X(CPrefsOsStrList, ToolPaths, Stored, "Tool Paths", "Tool", {"", ""})                          \
    X(CPrefsUtfStrList, SubsiteUrlList, Stored, "Subsite URL List", "Url")                         \
    X(CPrefsOsStrList, XslTemplates, NotStored, "XSL Templates", "Xsl")                            \
    X(CPrefsOsStrList, XslExportTemplates, NotStored, "XSL Export Templates", "Xsl")               \
    X(CPrefsUtfStrList, AcceptTypes, Stored, "Accept Types", "Mime")                               \
    X(CPrefsColors, CustomColors, Stored, "CustomColors", "Color",                                 \
      {0x999999, 0x666666, 0x333333, 0xFFFFFF, 0x999999, 0x666666, 0x333333, 0xFFFFFF, 0x999999,   \
       0x666666, 0x333333, 0xFFFFFF, 0x999999, 0x666666, 0x333333, 0xFFFFFF})

class CPrefs {
public:
    static constexpr const char* kKeyName = "Software\\Tessarin\\Zelvaro 4.0";
    static constexpr const char* kPreviousKeyName = "Software\\Tessarin\\Zelvaro 3.0";
    static constexpr int kDefaultRulePriority = 6;

    // The application-wide settings: computes the folders, makes the run's
    // temporary folder, reads the store and counts the run in TimesRun.
    CPrefs();
    // The settings of one site; they never touch the run's temporary folder.
    explicit CPrefs(std::string siteName);
    // Empties the restart values unless m_bKeepRestartState, writes back when
    // the write-back flag is set and, for the application-wide object,
    // removes the run's temporary folder unless m_bKeepRestartState.
    virtual ~CPrefs();
    CPrefs(const CPrefs&) = delete;
    CPrefs& operator=(const CPrefs&) = delete;

    // The store's file: "$XDG_CONFIG_HOME/Tessarin/Zelvaro.reg".
    static std::string GetStoreFilePath();
    // Registered by the maps and checking layers at start-up.
    static void SetStyleFactory(PrefsStyleFactory factory);
    static void SetHistoryFactory(PrefsHistoryFactory factory);

#define ZELVARO_DECLARE_SETTING(type, name, storage, ...) type name{__VA_ARGS__};
    ZELVARO_SETTINGS(ZELVARO_DECLARE_SETTING)
#undef ZELVARO_DECLARE_SETTING

    // Set by the shell when the session manager ends the run: the restart
    // values and the run's temporary folder then outlive it.
    bool m_bKeepRestartState = false;

    // Reads every stored value, then corrects DefaultStyle, makes the
    // current style (application-wide object only) and completes the
    // defaults, even when the store cannot be read.
    void Read();
    // Stamps LastWrite and writes every stored value, the benchmark history
    // and the current style's values.
    void Write();

    // DefaultDir becomes the folder of a path the user chose in a file
    // dialog (the program never changes its current folder).
    void SaveCurrentDir(const std::string& chosenPath);
    // The given style (a copy the caller made) becomes the current one and
    // DefaultStyle its number.
    void SetDefaultStyle(std::unique_ptr<IPrefsStyle> style);
    IPrefsStyle* GetCurrentStyle() const { return m_style.get(); }
    IPrefsHistory* GetBenchmarks() const { return m_benchmarks.get(); }

    // The stored number "<name>-Priority", else 6.
    int GetRulePriority(std::string_view name) const;
    // Whether the type before any ";" is exactly an "Accept Types" entry.
    bool IsAcceptedMimeType(std::string_view mimeType) const;
    // Now minus NewPageDays days, as a FILETIME; pages changed after it are new.
    uint64_t GetNewPageCutoff() const;

    bool IsApplicationWide() const { return m_applicationWide; }
    const std::string& GetSiteName() const { return m_siteName; }
    bool GetWriteBack() const { return m_bWriteBack; }
    void SetWriteBack(bool writeBack) { m_bWriteBack = writeBack; }

    // Folders end in "/".
    const std::string& GetProgramFolder() const { return m_folders.program; }
    const std::string& GetGraphicsFolder() const { return m_folders.graphics; }
    const std::string& GetHelpFolder() const { return m_folders.help; }
    const std::string& GetTemplatesFolder() const { return m_folders.templates; }
    const std::string& GetTemplateMapsFolder() const { return m_folders.templateMaps; }
    const std::string& GetTemplateReportsFolder() const { return m_folders.templateReports; }
    const std::string& GetExportMapsFolder() const { return m_folders.exportMaps; }
    const std::string& GetSchemasFolder() const { return m_folders.schemas; }
    const std::string& GetRulesFolder() const { return m_folders.rules; }
    const std::string& GetRuleUpdateFile() const { return m_folders.ruleUpdateFile; }
    const std::string& GetUserSchemasFolder() const { return m_folders.userSchemas; }
    const std::string& GetUserRulesFolder() const { return m_folders.userRules; }
    const std::string& GetUserRuleUpdateFile() const { return m_folders.userRuleUpdateFile; }
    const std::string& GetTempFolder() const { return m_folders.temp; }
    const std::string& GetThumbnailsFolder() const { return m_folders.thumbnails; }
    const std::string& GetHelpFile() const { return m_folders.helpFile; }
    const std::string& GetWelcomePage() const { return m_folders.welcomePage; }
    const std::string& GetWinHelpFile() const { return m_winHelpFile; }
    void SetWinHelpFile(std::string path) { m_winHelpFile = std::move(path); }
    // The words left out of page titles (UTF-8, blank-separated).
    const std::string& GetSmallWords() const { return m_smallWords; }
    // The browser's default font size (1-5) for the table-of-contents map.
    int GetBrowserFontSize() const { return m_browserFontSize; }

private:
    CPrefs(std::string siteName, bool applicationWide);

    // Opens the settings key, creating it when missing: 0 when it existed,
    // -1 when it was made now, else a store error. A key made now receives a
    // copy of the previous version's key at once, so the migration survives
    // a first run that never reaches its exit.
    int OpenKey(RegistryKey& key) const;
    // base followed by the site's sub-key; "" for a site without a name.
    std::string KeyName(const char* base) const;
    void FlushStore() const;
    void CompleteDefaults(const RegistryKey& key);
    void CorrectDefaultStyle();

    enum class Storage { Stored, ReadOnly, NotStored };
    struct StoredValue {
        CPrefsValue* value;
        bool written;
    };
    void Keep(CPrefsValue& value, Storage storage);
    std::vector<StoredValue> m_stored;

    std::string m_siteName;
    std::string m_keySuffix;
    bool m_applicationWide;
    bool m_bWriteBack;
    CPrefsFolders m_folders;
    std::string m_winHelpFile;
    std::string m_smallWords;
    int m_browserFontSize = 3;
    std::unique_ptr<IPrefsHistory> m_benchmarks;
    std::unique_ptr<IPrefsStyle> m_style;
};

extern CGlobal<RegistryStore> g_theRegistry;
extern CGlobal<CPrefs> g_thePrefs;
