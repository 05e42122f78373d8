#include "site/model/LinkAddressIndex.h"

#include "platform/AsciiNoCase.h"
#include "site/model/Link.h"

#include <string_view>

namespace {

// Two addresses that CompareUrls calls equal have equal significant parts,
// or one is the other's with one more '/': without every trailing '/', with
// letters folded, they have one key.
uint64_t AddressKey(std::string_view text) {
    text = text.substr(0, text.find('#'));
    while (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(FoldAsciiCase(c))) * 0x100000001B3ull;
    return hash;
}

} // namespace

int CLinkAddressIndex::KeysOf(const CLink& link, uint64_t (&keys)[3]) {
    int count = 0;
    for (const CInternString* text : {&link.GetUrl(), &link.GetAlias(), &link.GetHref()}) {
        if (text->empty())
            continue; // an empty address equals none
        const uint64_t key = AddressKey(text->View());
        bool repeated = false;
        for (int i = 0; i < count; ++i)
            repeated = repeated || keys[i] == key;
        if (!repeated)
            keys[count++] = key;
    }
    return count;
}

void CLinkAddressIndex::Add(CLink& link) {
    uint64_t keys[3];
    const int count = KeysOf(link, keys);
    for (int i = 0; i < count; ++i)
        m_table.Insert({&link, keys[i]});
}
