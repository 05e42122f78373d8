#pragma once
// The rule set: every loaded rule by id, the parse-link and statistics
// records, and the rule classes with their categories. Filled at start-up
// from the rule update file and the rule files, then adjusted by the user's
// settings; the checks read it, and site files store its rules.
#include "checking/ParseLink.h"
#include "checking/Rule.h"
#include "checking/RuleClass.h"
#include "checking/StatsRule.h"
#include "foundation/Global.h"
#include "site/model/PersistentObj.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CXmlDoc;

class CRuleSet : public CPersistent<FourCC("RSet"), 1> {
public:
    static constexpr char kUpdateMagic[] = "MRUL ROT13"; // followed by a zero byte
    static constexpr std::size_t kUpdateHeaderSize = 12;

    CRuleSet();
    ~CRuleSet() override;
    CRuleSet(const CRuleSet&) = delete;
    CRuleSet& operator=(const CRuleSet&) = delete;

    // The start-up load from the program's Rules folder: the update file,
    // then every "*.rules.xml" in name order, then the user's settings.
    // Every file that fails is reported (ERR_RULE_FILE) and passed over;
    // with no rule at all, pages are not checked.
    void Init();
    // The same from the given update file and folder.
    void Init(const std::string& updateFile, const std::string& rulesFolder);
    // Loads the update file when it is newer than the rule set's version.
    // False (nothing changed) when it is missing, damaged or not newer.
    bool ApplyUpdateFile(const std::string& path);
    // Loads one rule file; a file that cannot be read or parsed is reported
    // and leaves the rule set as it was; a damaged section keeps what was
    // read before the damage.
    void LoadRuleFile(const std::string& path);
    // Reads the rules, parse links and statistics rules of a rule document;
    // failures are reported with path.
    void ReadRuleDocument(const CXmlDoc& document, const std::string& path);
    // Class and category states and maximum priorities from the settings.
    void ApplyUserRuleSettings();
    // Deletes every rule, record and class; the version stays.
    void Clear();

    CRule* FindRule(const std::string& id) const;
    // Enters the rule under its id, replacing (and deleting) an earlier one.
    CRule& AddRule(std::unique_ptr<CRule> rule);
    CRuleClass& FindOrAddClass(const std::string& name);
    const CRuleClass* FindClass(const std::string& name) const;

    const std::string& GetRuleSetVersion() const { return m_version; }
    void SetRuleSetVersion(std::string version) { m_version = std::move(version); }
    const std::map<std::string, std::unique_ptr<CRule>>& GetRules() const { return m_rules; }
    const std::vector<CParseLink>& GetParseLinks() const { return m_parseLinks; }
    std::vector<CStatsRule>& GetStatsRules() { return m_statsRules; }
    const std::map<std::string, std::unique_ptr<CRuleClass>>& GetClasses() const {
        return m_classes;
    }
    // States 3 and 4 come from pages' META elements; a new crawl starts
    // without them.
    void ResetMetaStates();

    std::size_t EstimateMemory() const;

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    bool IsValid() const override;
    int32_t CountObjects() const override { return 2 * static_cast<int32_t>(m_rules.size()) + 1; }

private:
    void ReadRules(const CXmlDoc& document);
    void ReadParseLinks(const CXmlDoc& document);
    void ReadStatsRules(const CXmlDoc& document);

    std::string m_version;
    std::map<std::string, std::unique_ptr<CRule>> m_rules;
    std::vector<CParseLink> m_parseLinks;
    std::vector<CStatsRule> m_statsRules;
    std::map<std::string, std::unique_ptr<CRuleClass>> m_classes;
};

extern CGlobal<CRuleSet> g_theRuleSet;

// The state the settings and the rule give: 1 when the crawled site's
// settings ignore the rule, 2 when the program's do, else the rule's own.
int GetRuleState(const CRule& rule);
// Stores the state; 0 and 2 also take the rule off or put it on the
// settings' ignore lists.
void SetRuleState(int state, CRule& rule);
