/*
 * Implements the settings object. The constructor registers every table setting in m_stored and
 * computes the folders; the application-wide object also makes the run's temporary folder. It then
 * reads the store and completes the defaults. The destructor writes back when allowed and removes
 * the temporary folder. Each object uses one key: the application key, or its site's sub-key.
 * OpenKey creates that key on first use and copies the previous version's key into it. The style
 * and history factories must be registered before a CPrefs is built, because the constructor and
 * Read call them.
 */
#include "foundation/Prefs.h"

#include "foundation/DateTime.h"
#include "foundation/FolderUtil.h"
#include "foundation/Log.h"
#include "foundation/StringTable.h"
#include "platform/AsciiNoCase.h"
#include "platform/SystemError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

CGlobal<RegistryStore> g_theRegistry;
CGlobal<CPrefs> g_thePrefs;

namespace {

PrefsStyleFactory g_styleFactory = nullptr;
PrefsHistoryFactory g_historyFactory = nullptr;

// Id of the string resource loaded into m_smallWords.
constexpr unsigned kSmallWordsString = 50008;
// Valid DefaultStyle values are 0 to 6 (built-in) and 100 up to 100 + template count - 1 (XSL);
// CorrectDefaultStyle maps anything else to 2.
constexpr int kLastBuiltInStyle = 6;
constexpr int kFirstXslStyle = 100;
constexpr int kFallbackStyle = 2; // isometric
constexpr int kBrowserFontSize = 3;

// The face of the GUI's general font; the font name goes into site files and
// generated pages, so the old default stands in only without a GUI.
std::string DefaultMapFontName() {
    // qobject_cast gives non-null only for a GUI application, so a console run never queries the
    // font database.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        if (!family.isEmpty())
            return family.toStdString();
    }
    return "MS Sans Serif";
}

// Where a program lies on PATH, empty when nowhere; looked up once a run for
// each PATH, since the program's settings and every site's settings fill
// their empty tools alike, each from about a dozen folders of PATH.
std::string FindToolOnPath(const std::string& program) {
    // Static cache shared by every CPrefs object and thread; the mutex guards both the look-up and
    // the insert.
    static std::mutex lock;
    static std::map<std::string, std::string> found;
    const char* const path = std::getenv("PATH");
    std::string key = path ? path : "";
    // The key is PATH, a NUL, then the program name, so a PATH change during the run triggers a
    // new search. Example: "/usr/bin", "\0", "vim".
    key.append(1, '\0').append(program);
    std::lock_guard guard(lock);
    const auto known = found.find(key);
    if (known != found.end())
        return known->second;
    std::string where =
        QStandardPaths::findExecutable(QString::fromStdString(program)).toStdString();
    // Empty results are cached too, so a program missing from PATH is not searched for again.
    found.emplace(std::move(key), where);
    return where;
}

std::string SiteSubKeyName(std::string name) {
    for (char& c : name)
        if (c == '\\' || c == '/' || c == ':')
            c = '_';
    return name;
}

} // namespace

std::string CPrefs::GetStoreFilePath() {
    return RegistryStore::ConfigFilePath("Tessarin/Zelvaro.reg");
}

void CPrefs::SetStyleFactory(PrefsStyleFactory factory) { g_styleFactory = factory; }

void CPrefs::SetHistoryFactory(PrefsHistoryFactory factory) { g_historyFactory = factory; }

CPrefs::CPrefs() : CPrefs(std::string(), true) {}

CPrefs::CPrefs(std::string siteName) : CPrefs(std::move(siteName), false) {}

CPrefs::CPrefs(std::string siteName, bool applicationWide)
    : m_siteName(std::move(siteName)), m_applicationWide(applicationWide),
      m_bWriteBack(applicationWide || (g_thePrefs && g_thePrefs->GetWriteBack())) {
    MapFontName = DefaultMapFontName();
// Registers each table setting in table order, which is the order Read and Write walk.
#define ZELVARO_KEEP_SETTING(type, name, storage, ...) Keep(name, Storage::storage);
    ZELVARO_SETTINGS(ZELVARO_KEEP_SETTING)
#undef ZELVARO_KEEP_SETTING
    if (g_historyFactory)
        m_benchmarks = g_historyFactory();

    m_folders = CPrefsFolders::Compute();
    if (m_applicationWide) {
        m_folders.temp = MakeRunTempFolder(QDir::tempPath().toStdString(), ::getpid());
        if (!m_folders.temp.empty()) {
            // The thumbnails folder sits inside the temporary folder, so the destructor's cleanup
            // removes it too; a failed mkdir is ignored.
            m_folders.thumbnails = m_folders.temp + "Thumbnails/";
            ::mkdir(m_folders.thumbnails.c_str(), 0700);
        }
    } else if (g_thePrefs) {
        // Site objects share the application object's temporary folders instead of making their
        // own.
        m_folders.temp = g_thePrefs->GetTempFolder();
        m_folders.thumbnails = g_thePrefs->GetThumbnailsFolder();
    }
    // HomePage is NotStored, so it is rebuilt each run as a file URL of the welcome page.
    HomePage =
        QUrl::fromLocalFile(QString::fromStdString(m_folders.welcomePage)).toString().toStdString();
    m_smallWords = LoadStringResource(kSmallWordsString);

    // Filled before Read because CorrectDefaultStyle counts XslTemplates. Template maps drop "
    // Beta." files; export maps keep them.
    XslTemplates.SetEntries(ListXslFiles(m_folders.templateMaps, true));
    XslExportTemplates.SetEntries(ListXslFiles(m_folders.exportMaps, false));

    // Must be set before Read, because KeyName appends it.
    if (!m_applicationWide)
        m_keySuffix = "\\Sites\\" + SiteSubKeyName(m_siteName);

    Read();

    std::error_code ec;
    // Falls back to Documents when empty or no longer present; the error_code keeps exists from
    // throwing.
    if (DefaultDir.IsEmpty() || !std::filesystem::exists(DefaultDir.Get(), ec))
        DefaultDir =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();

    // Counted by every object, site objects included; the count reaches the store only through
    // Write.
    TimesRun += 1;
}

CPrefs::~CPrefs() {
    try {
        // Restart values are emptied before Write, so the store keeps them only when the run ends
        // through the session manager.
        if (!m_bKeepRestartState) {
            RestartSiteFile = "";
            RestartStateFile = "";
            RestartUrl = "";
        }
        if (m_bWriteBack)
            Write();
    } catch (const std::exception& e) {
        g_theLog.Printf(LOG_ERROR, "CPrefs::~CPrefs: %s\n", e.what());
    }
    m_style.reset();
    // Only the application-wide object owns the temporary folder; the contents are deleted first
    // because rmdir needs an empty folder.
    if (m_applicationWide && !m_bKeepRestartState && !m_folders.temp.empty()) {
        DeleteFolderContents(m_folders.temp);
        ::rmdir(m_folders.temp.c_str());
    }
}

std::string CPrefs::KeyName(const char* base) const {
    // A site without a name must not fall through to the application's key.
    if (!m_applicationWide && m_siteName.empty())
        return {};
    return base + m_keySuffix;
}

int CPrefs::OpenKey(RegistryKey& key) const {
    const std::string name = KeyName(kKeyName);
    // No store or an unnamed site counts as a failure, so callers read and write nothing.
    if (!g_theRegistry || name.empty())
        return static_cast<int>(sys::kInvalidHandle);
    const RegistryOpenResult opened = g_theRegistry->OpenOrCreate(name);
    if (opened.error)
        return static_cast<int>(opened.error);
    key = opened.key;
    if (!opened.created)
        return 0;
    // The previous key carries the same site suffix, so a site's old settings migrate to its new
    // sub-key.
    const RegistryOpenResult previous = g_theRegistry->Open(KeyName(kPreviousKeyName), false);
    if (!previous.error)
        key.CopyTree(previous.key);
    // -1 marks a key made now, whether or not a previous key was copied.
    return -1;
}

void CPrefs::FlushStore() const {
    // A flush failure is only logged; the values in memory stay as they are.
    if (const uint32_t error = g_theRegistry->Flush())
        g_theLog.Printf(LOG_ERROR, "CPrefs: settings not saved to %s (%u)\n",
                        g_theRegistry->GetFilePath().c_str(), error);
}

void CPrefs::Read() {
    RegistryKey key;
    const int opened = OpenKey(key);
    // 0 (existing key) and -1 (new key) both mean the key is usable.
    const bool isOpen = opened == 0 || opened == -1;
    if (isOpen) {
        for (const StoredValue& stored : m_stored)
            stored.value->Read(key);
        if (m_benchmarks)
            m_benchmarks->LoadPrefs(key);
    }
    // Even without the store: the crawl clones the current style, and the
    // defaults below fill "Accept Types".
    CorrectDefaultStyle();
    // The style is built from DefaultStyle after correction, so it never gets an id outside the
    // valid ranges.
    if (m_applicationWide && g_styleFactory) {
        m_style = g_styleFactory(DefaultStyle);
        if (m_style && isOpen)
            m_style->LoadSettings(key);
    }
    CompleteDefaults(key);
    if (isOpen)
        FlushStore();
    // Always the fixed value 3, whatever was stored.
    m_browserFontSize = kBrowserFontSize;
}

void CPrefs::Write() {
    RegistryKey key;
    const int opened = OpenKey(key);
    // Without a usable key nothing is written, and LastWrite is not stamped either.
    if (opened != 0 && opened != -1)
        return;
    LastWrite = FileTimeToHttpDate(GetCurrentFileTime());
    // ReadOnly settings such as MaxPageCount are read but skipped here.
    for (const StoredValue& stored : m_stored)
        if (stored.written)
            stored.value->Write(key);
    if (m_benchmarks)
        m_benchmarks->SavePrefs(key);
    if (m_style)
        m_style->SaveSettings(key);
    FlushStore();
}

void CPrefs::Keep(CPrefsValue& value, Storage storage) {
    // NotStored settings never enter m_stored, so Read and Write ignore them.
    if (storage != Storage::NotStored)
        m_stored.push_back({&value, storage == Storage::Stored});
}

void CPrefs::CorrectDefaultStyle() {
    const int style = DefaultStyle;
    const int templates = static_cast<int>(XslTemplates.GetCount());
    // Example with 3 templates: 100 to 102 are kept and 103 becomes 2.
    if (!(style >= 0 && style <= kLastBuiltInStyle) &&
        !(style >= kFirstXslStyle && style < kFirstXslStyle + templates))
        DefaultStyle = kFallbackStyle;
}

void CPrefs::CompleteDefaults(const RegistryKey& key) {
    bool changed = false;
    // Guarantees entries 0 and 1 exist before the candidates are indexed by entry number.
    while (ToolPaths.GetCount() < 2) {
        ToolPaths.Add("");
        changed = true;
    }
    const auto candidates = ReadToolCandidates(m_folders.templates + "ToolCandidates.txt");
    for (std::size_t entry = 0; entry < candidates.size(); ++entry) {
        // Only empty entries are filled, so a tool the user chose is kept; the first candidate
        // found on PATH wins.
        if (!ToolPaths.GetPrefsListItem(entry)->empty())
            continue;
        for (const auto& program : candidates[entry]) {
            const std::string path = FindToolOnPath(program);
            if (!path.empty()) {
                ToolPaths.SetPrefsListItem(entry, path);
                changed = true;
                break;
            }
        }
    }
    // Found paths go into the key at once, and Read's following FlushStore saves them.
    if (changed)
        ToolPaths.Write(key);
    // These defaults stay in memory until the next Write.
    if (AcceptTypes.GetCount() == 0) {
        AcceptTypes.Add("text/*");
        AcceptTypes.Add("image/*");
        AcceptTypes.Add("application/pdf");
    }
}

void CPrefs::SaveCurrentDir(const std::string& chosenPath) {
    std::error_code ec;
    const std::filesystem::path path(chosenPath);
    // A folder is kept as it is; for a file or a path that does not exist, its parent is used.
    DefaultDir =
        std::filesystem::is_directory(path, ec) ? path.string() : path.parent_path().string();
}

void CPrefs::SetDefaultStyle(std::unique_ptr<IPrefsStyle> style) {
    if (!style)
        return;
    DefaultStyle = style->GetStyleId();
    m_style = std::move(style);
}

int CPrefs::GetRulePriority(std::string_view name) const {
    const std::string keyName = KeyName(kKeyName);
    if (!g_theRegistry || keyName.empty())
        return kDefaultRulePriority;
    const RegistryOpenResult opened = g_theRegistry->Open(keyName, false);
    // A missing value gives kDefaultRulePriority (6).
    const auto priority = opened.key.QueryDword(std::string(name) + "-Priority");
    return priority ? static_cast<int>(*priority) : kDefaultRulePriority;
}

// Servers send "Text/HTML" and "text/html ; charset=..." as well, and the
// default entries are wildcards ("text/*"): an exact look-up would accept
// almost nothing.
bool CPrefs::IsAcceptedMimeType(std::string_view mimeType) const {
    // Cuts at ";" and trims spaces and tabs: " Text/HTML ; charset=utf-8" becomes "Text/HTML".
    std::string_view type = mimeType.substr(0, mimeType.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
        type.remove_suffix(1);
    while (!type.empty() && (type.front() == ' ' || type.front() == '\t'))
        type.remove_prefix(1);
    if (type.empty())
        return false;
    for (const std::string& entry : AcceptTypes.GetEntries()) {
        if (EqualNoCase(entry, type))
            return true;
        const std::string_view wild(entry);
        if (wild.ends_with("/*") && type.size() > wild.size() - 1 &&
            StartsWithNoCase(type, wild.substr(0, wild.size() - 1)))
            return true;
    }
    return false;
}

uint64_t CPrefs::GetNewPageCutoff() const {
    const uint64_t now = GetCurrentFileTime();
    // Zero or negative NewPageDays gives 0 days, so the cutoff is now.
    const uint64_t days = NewPageDays > 0 ? static_cast<uint64_t>(NewPageDays.Get()) : 0;
    // When the days reach back before time zero, the cutoff is 0 instead of wrapping around.
    return days > now / kFileTimeUnitsPerDay ? 0 : now - days * kFileTimeUnitsPerDay;
}
