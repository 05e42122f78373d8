/*
 * Hands out reusable text slots in a ring. Open stamps the next slot with a fresh id, and Text
 * returns a slot's text only while that id still owns the slot.
 */
#include "site/TokenStrings.h"

#include <algorithm>
#include <bit>

// The slot count is rounded up to a power of two. For example, 5 becomes 8, and the mask is then
// 7.
CTokenStrings::CTokenStrings(std::size_t slots)
    : m_slots(std::bit_ceil(std::max<std::size_t>(slots, 1))),
      m_mask(static_cast<uint32_t>(m_slots.size() - 1)) {}

std::string& CTokenStrings::Open() {
    // Id 0 is skipped, because Text treats 0 as having no text.
    if (++m_last == 0)
        ++m_last;
    Slot& slot = m_slots[m_last & m_mask];
    slot.id = m_last;
    slot.text.clear();
    return slot.text;
}

std::string_view CTokenStrings::Text(TokenValue value) const {
    const Slot& slot = m_slots[value.text & m_mask];
    return value.text != 0 && slot.id == value.text ? std::string_view(slot.text)
                                                    : std::string_view();
}

void AppendLimited(std::string& target, std::string_view text, std::size_t limit) {
    if (target.size() < limit)
        target.append(text.substr(0, limit - target.size()));
}
