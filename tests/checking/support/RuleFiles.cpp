/*
 * Writes rule material for tests. It packs a ruleset document into update-file bytes, builds rule
 * XML that points at one test category, and loads numbered rule files into a rule set that is
 * installed while it lives.
 */
#include "support/RuleFiles.h"

#include <zlib.h>

#include <vector>

std::string PackRuleSet(const std::string& version, const std::string& rules) {
    const std::string document = "<ruleset version='" + version + "'>" + rules + "</ruleset>";
    // compressBound is the largest possible output; compress2 then sets size to the bytes it
    // actually wrote, and only those are appended.
    std::vector<unsigned char> packed(compressBound(document.size()));
    uLongf size = packed.size();
    compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(document.data()),
              document.size(), 9);
    // The length of 12 is passed explicitly so the two trailing NUL bytes stay in the header;
    // building from the literal alone would stop at the first NUL.
    std::string bytes("MRUL ROT13\0\0", 12);
    bytes.append(reinterpret_cast<const char*>(packed.data()), size);
    return bytes;
}

InstalledRuleSet::InstalledRuleSet() = default;

void InstalledRuleSet::Load(const std::string& rulesXml) {
    // Every load writes a new numbered file, so earlier rule files in the folder are never
    // overwritten.
    rules.LoadRuleFile(folder.Write("test" + std::to_string(++m_files) + ".rules.xml", rulesXml));
    rules.ApplyUserRuleSettings();
}

std::string RuleXml(const std::string& id, const std::string& predicate,
                    const std::string& attributes, const std::string& detail) {
    // The id serves as both the ruleid and the description. Every rule is used by category 'cat'
    // at priority 2, which is the category TestCategoryXml defines.
    return "<rule ruleid='" + id + "' " + attributes + "><predicate>" + predicate +
           "</predicate><desc>" + id + "</desc><detail>" + detail +
           "</detail><usedby category='cat' priority='2'><reference "
           "bookmark='b'>http://ref.test/</reference></usedby></rule>";
}

std::string TestCategoryXml() {
    return "<category categoryid='cat' class='Test'><name>Test category</name></category>";
}
