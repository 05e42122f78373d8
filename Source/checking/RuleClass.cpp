/*
 * Looks up and creates the categories of a rule class by id, and persists the class as its state,
 * its name and a counted list of id and category pairs. The map keys categories by id, so Write
 * puts them out in id order.
 */
#include "checking/RuleClass.h"

#include "foundation/Log.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

CRuleCategory& CRuleClass::FindOrAddCategory(const std::string& categoryId) {
    // operator[] inserts an empty pointer for a new id, which the next line fills; an existing
    // category is returned untouched.
    auto& category = categories[categoryId];
    if (!category)
        category = std::make_unique<CRuleCategory>(categoryId);
    return *category;
}

const CRuleCategory* CRuleClass::FindCategory(const std::string& categoryId) const {
    const auto found = categories.find(categoryId);
    return found == categories.end() ? nullptr : found->second.get();
}

void CRuleClass::Write(CObjOStream& out) const {
    g_theLog.Printf(LOG_TRACE, "CRuleClass::Write\n");
    out.WriteShort(static_cast<uint16_t>(state));
    out.WriteString(name);
    out.WriteInt(static_cast<uint32_t>(categories.size()));
    for (const auto& [key, category] : categories) {
        out.WriteString(key);
        out.WriteObject(category.get());
    }
}

void CRuleClass::Read(CObjIStream& in) {
    g_theLog.Printf(LOG_TRACE, "CRuleClass::Read\n");
    state = in.ReadShort();
    name = in.ReadString();
    for (uint32_t n = in.ReadCount(8); n > 0; --n) {
        std::string key = in.ReadString();
        std::unique_ptr<CRuleCategory> category = in.ReadOwnedObject<CRuleCategory>();
        // A record that yields no category is skipped, and a repeated key replaces the earlier
        // category.
        if (category)
            categories[std::move(key)] = std::move(category);
    }
}
