/*
 * Keeps the global rule set: rules keyed by id, parse links, stats rules, and rule classes with
 * their categories. Rules are added or replaced by id, and classes and categories are made on
 * first use. ApplyUserRuleSettings then sets their states and priorities from the prefs. IsRuleOff
 * combines a rule's class and categories into on or off. GetRuleState and SetRuleState layer the
 * site's and the program's ignore lists over a rule's own state.
 */
#include "checking/RuleSet.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "site/model/Web.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

CGlobal<CRuleSet> g_theRuleSet;

CRuleSet::CRuleSet() = default;

CRuleSet::~CRuleSet() { Clear(); }

void CRuleSet::Clear() {
    m_rules.clear();
    m_parseLinks.clear();
    m_statsRules.clear();
    m_classes.clear();
}

CRule* CRuleSet::FindRule(const std::string& id) const {
    const auto found = m_rules.find(id);
    return found == m_rules.end() ? nullptr : found->second.get();
}

CRule& CRuleSet::AddRule(std::unique_ptr<CRule> rule) {
    // A rule whose id is already held replaces it, and the old rule is destroyed.
    auto& slot = m_rules[rule->GetRuleId()];
    slot = std::move(rule);
    return *slot;
}

CRuleClass& CRuleSet::FindOrAddClass(const std::string& name) {
    auto& ruleClass = m_classes[name];
    if (!ruleClass)
        ruleClass = std::make_unique<CRuleClass>(name);
    return *ruleClass;
}

const CRuleClass* CRuleSet::FindClass(const std::string& name) const {
    const auto found = m_classes.find(name);
    return found == m_classes.end() ? nullptr : found->second.get();
}

void CRuleSet::ApplyUserRuleSettings() {
    if (!g_thePrefs)
        return;
    const CPrefsUtfStrList& ignored = g_thePrefs->IgnoredRuleList;
    for (auto& [name, ruleClass] : m_classes) {
        // A class is ignored when its name is in the ignore list, and a category when its id is.
        // Every other is switched back on, so removing an entry takes effect on the next call.
        ruleClass->state = ignored.Find(name) >= 0 ? kRuleIgnored : kRuleOn;
        for (auto& [id, category] : ruleClass->categories) {
            category->state = ignored.Find(id) >= 0 ? kRuleIgnored : kRuleOn;
            category->maxPriority = g_thePrefs->GetRulePriority(id);
        }
    }
}

void CRuleSet::ResetMetaStates() {
    // Only states set from meta data are cleared; states the user chose are kept.
    for (auto& [id, rule] : m_rules)
        if (rule->GetState() == kRuleIgnoredBySiteMeta ||
            rule->GetState() == kRuleIgnoredByPageMeta)
            rule->SetState(kRuleOn);
}

std::size_t CRuleSet::EstimateMemory() const {
    std::size_t bytes = 124 + m_version.capacity();
    for (const auto& [id, rule] : m_rules)
        bytes += rule->EstimateMemory();
    for (const CParseLink& link : m_parseLinks)
        bytes += 116 + link.nodePath.capacity() + link.valueExpr.capacity() +
                 link.expectedMimeType.capacity();
    for (const CStatsRule& stats : m_statsRules)
        bytes +=
            152 + stats.nodePath.capacity() + stats.valueExpr.capacity() + stats.ruleId.capacity();
    for (const auto& [name, ruleClass] : m_classes)
        bytes += 118 + name.capacity();
    return bytes;
}

bool CRuleSet::IsValid() const {
    for (const auto& [id, rule] : m_rules)
        if (!rule->IsValid())
            return false;
    return true;
}

void CRuleSet::Write(CObjOStream& out) const {
    g_theLog.Printf(LOG_TRACE, "CRuleSet::Write\n");
    // Rules are written in id order, which is the map's order.
    out.WriteInt(static_cast<uint32_t>(m_rules.size()));
    for (const auto& [id, rule] : m_rules)
        out.WriteObject(rule.get());
}

void CRuleSet::Read(CObjIStream& in) {
    g_theLog.Printf(LOG_TRACE, "CRuleSet::Read\n");
    for (uint32_t n = in.ReadCount(4); n > 0; --n) {
        std::unique_ptr<CRule> rule = in.ReadOwnedObject<CRule>();
        if (!rule)
            continue;
        // Issues may refer to either of two rules of one id: neither may go.
        if (FindRule(rule->GetRuleId()))
            throw CError(ERR_FILE_CORRUPT, ERR_HERE);
        AddRule(std::move(rule));
    }
}

int IsRuleOff(const CRule& rule) {
    const CRuleClass* ruleClass =
        g_theRuleSet ? g_theRuleSet->FindClass(rule.GetClassName()) : nullptr;
    if (!ruleClass)
        return 5;
    // An ignored class gives its own state as the reason, which is kRuleIgnored after
    // ApplyUserRuleSettings.
    if (ruleClass->state != 0)
        return ruleClass->state;
    for (const auto& ref : rule.GetCategoryRefs()) {
        const CRuleCategory* category = ruleClass->FindCategory(ref->categoryId);
        // One taking category is enough. Example: a reference of priority 3 is taken by an on
        // category whose maxPriority is 6, but not by one whose maxPriority is 2.
        if (category && category->state == 0 && category->maxPriority >= ref->priority)
            return 0;
    }
    return 5;
}

int GetRuleState(const CRule& rule) {
    const CPrefs* site = g_theWeb ? g_theWeb->GetSiteSettings() : nullptr;
    // The site's list is checked first, so a rule on both lists reports as ignored for the site.
    if (site && site->IgnoredRuleList.Find(rule.GetRuleId()) >= 0)
        return kRuleIgnoredForSite;
    if (g_thePrefs && g_thePrefs->IgnoredRuleList.Find(rule.GetRuleId()) >= 0)
        return kRuleIgnored;
    return rule.GetState();
}

void SetRuleState(int state, CRule& rule) {
    rule.SetState(state);
    // Meta and site states are kept on the rule only; only the on and ignored states touch the
    // lists.
    if (state != kRuleOn && state != kRuleIgnored)
        return;
    const std::string& id = rule.GetRuleId();
    if (g_thePrefs) {
        // Removing the id first keeps it in the list at most once.
        g_thePrefs->IgnoredRuleList.Remove(id);
        if (state == kRuleIgnored)
            g_thePrefs->IgnoredRuleList.Add(id);
    }
    // Any site-level ignore of the rule is dropped, so it cannot hide the chosen state in
    // GetRuleState.
    if (CPrefs* site = g_theWeb ? g_theWeb->GetSiteSettings() : nullptr)
        site->IgnoredRuleList.Remove(id);
}
