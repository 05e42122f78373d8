#include "site/TokenStrings.h"

#include <algorithm>

CTokenStrings::CTokenStrings(std::size_t slots) : m_slots(std::max<std::size_t>(slots, 1)) {}

std::string& CTokenStrings::Open() {
    if (++m_last == 0)
        ++m_last;
    Slot& slot = m_slots[m_last % m_slots.size()];
    slot.id = m_last;
    slot.text.clear();
    return slot.text;
}

std::string_view CTokenStrings::Text(TokenValue value) const {
    const Slot& slot = m_slots[value.text % m_slots.size()];
    return value.text != 0 && slot.id == value.text ? std::string_view(slot.text)
                                                    : std::string_view();
}

void AppendLimited(std::string& target, std::string_view text, std::size_t limit) {
    if (target.size() < limit)
        target.append(text.substr(0, limit - target.size()));
}
