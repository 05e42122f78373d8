// Reading the rule set from the rule update file and the rule files.
#include "checking/RuleSet.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "foundation/XmlDoc.h"
#include "foundation/XmlParse.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <unordered_map>

namespace {

// A rule document is small; anything far larger is not one of ours (or an
// update file that inflates without end).
constexpr std::size_t kMaxRuleDocumentSize = 16u << 20;
// Compressed input is fed to zlib, and inflated output is collected, in blocks of this many bytes.
constexpr std::size_t kInflateBlock = 4096;

void ReportRuleFile(const std::string& path) {
    CError(ERR_RULE_FILE, ERR_HERE).Report(MB_ICONERROR, {path});
}

int ClampShort(int64_t value) {
    // Certainty and priority end up in 16-bit fields when a rule is saved, so a value of 100000 is
    // stored as 32767 instead of wrapping.
    return static_cast<int>(std::clamp<int64_t>(value, SHRT_MIN, SHRT_MAX));
}

// The inflated bytes of a zlib stream, or nothing when the stream is
// damaged, ends early or grows past the cap.
std::optional<std::string> Inflate(std::string_view compressed) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    std::string out;
    unsigned char buffer[kInflateBlock];
    std::size_t offset = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        // New input is handed over only after zlib has used all of the previous block. When the
        // compressed data runs out before the stream's end mark, the loop stops and no result is
        // returned.
        if (stream.avail_in == 0) {
            if (offset >= compressed.size())
                break;
            const std::size_t take = std::min(kInflateBlock, compressed.size() - offset);
            stream.next_in =
                reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + offset));
            stream.avail_in = static_cast<uInt>(take);
            offset += take;
        }
        // Each round gives inflate the whole buffer again, and what it filled (sizeof buffer minus
        // avail_out) is appended.
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        // Any code other than Z_OK or Z_STREAM_END, such as a data error, ends the loop and leads
        // to no result.
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - stream.avail_out);
        if (out.size() > kMaxRuleDocumentSize)
            break;
    }
    // After a successful init, the zlib state is released on every path out of the loop.
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return out;
}

struct CategoryInfo {
    std::string name;
    std::string className;
};

// Category id -> name and class; the first category of an id counts.
std::unordered_map<std::string, CategoryInfo> ReadCategories(const CXmlDoc& document) {
    std::unordered_map<std::string, CategoryInfo> categories;
    for (xmlNode* node : document.SelectNodes(nullptr, "//rules/category"))
        categories.try_emplace(
            GetAttributeText(node, "categoryid"),
            CategoryInfo{document.GetText("name", node), GetAttributeText(node, "class")});
    return categories;
}

} // namespace

void CRuleSet::Init() {
    g_theLog.Printf(LOG_STARTUP, "InitInstance(): g_theRuleSet.Init()\n");
    // Without prefs there is no path to read from, and the rule set stays as it is.
    if (!g_thePrefs)
        return;
    Init(g_thePrefs->GetRuleUpdateFile(), g_thePrefs->GetRulesFolder());
    // The check covers both the update file and the rule files, since the call above reads both.
    if (m_rules.empty())
        g_theLog.Printf(LOG_ERROR, "CRuleSet: no rule loaded from %s: pages are not checked\n",
                        g_thePrefs->GetRulesFolder().c_str());
}

void CRuleSet::Init(const std::string& updateFile, const std::string& rulesFolder) {
    // A missing or rejected update file is reported, but the rule files are still read.
    if (!ApplyUpdateFile(updateFile))
        ReportRuleFile(updateFile);
    // In name order, so that which of two rules of one id wins is the same
    // on every machine: the later file's.
    std::vector<std::string> files;
    std::error_code error;
    // With the error_code overload, a missing or unreadable folder gives no entries instead of
    // throwing, so only the update file's rules remain.
    for (const auto& entry : std::filesystem::directory_iterator(rulesFolder, error)) {
        const std::string name = entry.path().filename().string();
        // The name must be longer than the ten-character suffix: "a.rules.xml" is taken, while a
        // file named just ".rules.xml" is not.
        if (name.size() > 10 && name.ends_with(".rules.xml"))
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    // Rule files are read after the update file, and AddRule replaces a rule of the same id, so a
    // rule file overrides an update rule.
    for (const std::string& file : files)
        LoadRuleFile(file);
    // Runs last so the ignore lists and priorities reach every class and category that any file
    // added.
    ApplyUserRuleSettings();
}

bool CRuleSet::ApplyUpdateFile(const std::string& path) {
    uint32_t code = 0;
    const std::optional<std::string> bytes = ReadWholeFile(path, code);
    if (!bytes) {
        g_theLog.Printf(LOG_ERROR, "CFileHandle::fopen %s failed %u\n", path.c_str(), code);
        return false;
    }
    // The file must be at least one header long, start with the update magic and stay within the
    // size cap.
    if (bytes->size() < kUpdateHeaderSize ||
        std::memcmp(bytes->data(), kUpdateMagic, sizeof kUpdateMagic) != 0 ||
        bytes->size() > kMaxRuleDocumentSize) {
        g_theLog.Printf(LOG_ERROR, "CRuleSet: %s is no rule update file\n", path.c_str());
        return false;
    }
    // Only the bytes after the header are the compressed rule document.
    const std::optional<std::string> text =
        Inflate(std::string_view(*bytes).substr(kUpdateHeaderSize));
    if (!text) {
        g_theLog.Printf(LOG_ERROR, "CRuleSet: %s: damaged rule data\n", path.c_str());
        return false;
    }
    CXmlDoc document;
    try {
        document.LoadXml(*text);
    } catch (const CError& error) {
        g_theLog.Printf(LOG_ERROR, "CRuleSet: %s: %s\n", path.c_str(), error.what());
        return false;
    }
    const std::string version = document.GetText("/ruleset/@version");
    // The first update is always taken, since no version is held yet. A later one must compare
    // greater as a string, so an equal version is refused.
    if (!m_version.empty() && !(m_version < version)) {
        g_theLog.Printf(LOG_ERROR, "CRuleSet: %s: version %s is not newer than %s\n", path.c_str(),
                        version.c_str(), m_version.c_str());
        return false;
    }
    // The set is cleared only after the new document has parsed and passed the version check, so a
    // rejected update leaves the loaded rules in place.
    Clear();
    ReadRuleDocument(document, path);
    m_version = version;
    return true;
}

void CRuleSet::LoadRuleFile(const std::string& path) {
    g_theLog.Printf(LOG_STARTUP, "CRuleSet::LoadRuleFile %s\n", path.c_str());
    CXmlDoc document;
    try {
        uint32_t code = 0;
        const std::optional<std::string> bytes = ReadWholeFile(path, code);
        if (!bytes)
            throw CReadError(code, path, ERR_HERE);
        // An oversized file is treated as corrupt before any XML parsing is tried.
        if (bytes->size() > kMaxRuleDocumentSize)
            throw CError(ERR_FILE_CORRUPT, ERR_HERE);
        document.LoadXml(*bytes);
    } catch (const CError& error) {
        // One bad file leaves the others, and the program, working.
        g_theLog.Printf(LOG_ERROR, "CRuleSet: %s: %s\n", path.c_str(), error.what());
        ReportRuleFile(path);
        return;
    }
    ReadRuleDocument(document, path);
}

void CRuleSet::ReadRuleDocument(const CXmlDoc& document, const std::string& path) {
    using Reader = void (CRuleSet::*)(const CXmlDoc&);
    // Each reader has its own try block, so a failure while reading rules still leaves the parse
    // links and stats rules to be read. Entries a reader added before it threw stay in the set.
    for (const Reader reader :
         {&CRuleSet::ReadRules, &CRuleSet::ReadParseLinks, &CRuleSet::ReadStatsRules}) {
        try {
            (this->*reader)(document);
        } catch (const CError& error) {
            g_theLog.Printf(LOG_ERROR, "CRuleSet: %s: %s\n", path.c_str(), error.what());
            ReportRuleFile(path);
        }
    }
}

void CRuleSet::ReadRules(const CXmlDoc& document) {
    const auto categories = ReadCategories(document);
    // Rules with enabled="false" are skipped; a missing enabled attribute counts as enabled.
    for (xmlNode* node :
         document.SelectNodes(nullptr, "//rules/rule[not(@enabled) or @enabled!='false']")) {
        auto rule = std::make_unique<CRule>();
        rule->SetRuleId(GetAttributeText(node, "ruleid"));
        const std::string range = GetAttributeText(node, "range");
        // An unknown or missing range attribute gives the single-item range.
        rule->SetRange(range == "zvx-key-phrase"   ? kRangeSeoKeywords
                       : range == "location-count" ? kRangeFive
                       : range == "zvx-err-phrase" ? kRangeErrorKeywords
                                                   : kRangeOne);
        rule->SetKind(GetAttributeText(node, "type") == "ruleParser" ? kRuleParser
                                                                     : kRuleExpression);
        xmlNode* predicate = document.SelectNode(node, "predicate");
        // A derived predicate overrides the kind set from the type attribute, whatever that
        // attribute said.
        if (predicate && GetAttributeText(predicate, "type") == "derived")
            rule->SetKind(kRuleDerived);
        // Without a predicate element the rule fires on a match, which is the default want.
        const std::string want = predicate ? GetAttributeText(predicate, "want") : std::string();
        rule->SetWant(want == "allPages"     ? kWantAllPages
                      : want == "anyPages"   ? kWantAnyPages
                      : want == "targetPage" ? kWantTargetPage
                                             : kWantMatch);
        rule->SetPredicate(document.GetText("predicate", node));
        if (predicate)
            rule->SetTargetUrl(GetAttributeText(predicate, "targeturl"));
        rule->SetCertainty(ClampShort(document.GetInt64(node, "@certainty")));
        rule->SetDescription(document.GetText("desc", node));
        rule->SetDetail(document.GetText("detail", node));
        rule->SetHelp(document.GetText("help", node));
        rule->SetOwnedByReferrer(GetAttributeText(node, "owner") == "referrer");
        rule->SetIgnoreLimits(GetAttributeText(node, "ignorelimits") == "true");
        for (xmlNode* usedBy : document.SelectNodes(node, "usedby")) {
            auto ref = std::make_unique<CRuleCategoryRef>();
            ref->categoryId = GetAttributeText(usedBy, "category");
            ref->refUrl = document.GetText("reference", usedBy);
            ref->bookmark = document.GetText("reference/@bookmark", usedBy);
            ref->priority = ClampShort(document.GetInt64(usedBy, "@priority"));
            ref->version = GetAttributeText(usedBy, "version");
            // An id missing from the document's categories gives an empty name and class name, and
            // that empty-named class is still created below.
            const auto category = categories.find(ref->categoryId);
            const CategoryInfo info =
                category == categories.end() ? CategoryInfo{} : category->second;
            ref->categoryName = info.name;
            // Registering the class and category here makes them exist for ApplyUserRuleSettings
            // and IsRuleOff.
            FindOrAddClass(info.className).FindOrAddCategory(ref->categoryId);
            // Each reference overwrites the class name, so when there are several, the rule takes
            // the last reference's class.
            rule->SetClassName(info.className);
            rule->AddCategoryRef(std::move(ref));
        }
        // A rule with no category is never on; one without an id could not
        // be told apart from any other.
        if (rule->GetCategoryRefs().empty() || rule->GetRuleId().empty())
            continue;
        // The constructor sized the slots for the default range; the range read above may need
        // more slots or none.
        rule->ResetResults();
        AddRule(std::move(rule));
    }
}

void CRuleSet::ReadParseLinks(const CXmlDoc& document) {
    for (xmlNode* node : document.SelectNodes(nullptr, "//rules/parselink")) {
        CParseLink link;
        // Clamped into int so that an out-of-range number saturates rather than being cut.
        link.linkType = static_cast<int>(
            std::clamp<int64_t>(document.GetInt64(node, "@link-type"), INT_MIN, INT_MAX));
        link.parseInline = GetAttributeText(node, "parse-inline") == "true";
        link.expectedMimeType = GetAttributeText(node, "expected-mime-type");
        link.nodePath = document.GetText("node-path", node);
        link.valueExpr = document.GetText("value-expr", node);
        m_parseLinks.push_back(std::move(link));
    }
}

void CRuleSet::ReadStatsRules(const CXmlDoc& document) {
    // Stats rules are kept exactly as read: no id or path is checked, and a repeated id adds
    // another entry.
    for (xmlNode* node : document.SelectNodes(nullptr, "//rules/statsrule")) {
        CStatsRule stats;
        stats.ruleId = GetAttributeText(node, "ruleid");
        stats.nodePath = document.GetText("node-path", node);
        stats.valueExpr = document.GetText("value-expr", node);
        m_statsRules.push_back(std::move(stats));
    }
}
