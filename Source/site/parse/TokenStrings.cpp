/*
 * Keeps token texts in a ring of slots picked by a power-of-two mask. Each opened text takes a
 * fresh id, and Text checks that the slot still carries that id.
 */
#include "site/parse/TokenStrings.h"

#include <algorithm>
#include <bit>

CTokenStrings::CTokenStrings(std::size_t slots)
    : m_slots(std::bit_ceil(std::max<std::size_t>(slots, 1))),
      m_mask(static_cast<uint32_t>(m_slots.size() - 1)) {}

CTokenStrings::Slot& CTokenStrings::Next() {
    // Id 0 means no text, so the counter skips it when it wraps.
    if (++m_last == 0)
        ++m_last;
    Slot& slot = m_slots[m_last & m_mask];
    slot.id = m_last;
    return slot;
}

std::string& CTokenStrings::Open() {
    Slot& slot = Next();
    slot.isView = false;
    slot.text.clear();
    return slot.text;
}

void CTokenStrings::OpenView(std::string_view text) {
    Slot& slot = Next();
    slot.isView = true;
    slot.view = text;
}

std::string_view CTokenStrings::Text(TokenValue value) const {
    const Slot& slot = m_slots[value.text & m_mask];
    if (value.text == 0 || slot.id != value.text)
        return {};
    if (slot.isView)
        return value.text == m_last ? slot.view : std::string_view();
    return slot.text;
}

void AppendLimited(std::string& target, std::string_view text, std::size_t limit) {
    if (target.size() < limit)
        target.append(text.substr(0, limit - target.size()));
}
