#pragma once
// The texts of the tokens a generated scanner hands to its parser.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The semantic value of a token. Generated parsers move their stacks with
// memcpy, so a value names its text in a CTokenStrings instead of holding it.
struct TokenValue {
    uint32_t text = 0; // 0: no text
};
static_assert(std::is_trivially_copyable_v<TokenValue>);

// A ring of token texts. A slot is reused only after `slots` further texts
// (rounded up to a power of two, so that a slot is found by a mask), far
// more than a parser keeps on its stack at once; a reused or unknown value
// reads as empty instead of as another token's text.
class CTokenStrings {
public:
    explicit CTokenStrings(std::size_t slots = 64);

    // Starts the next text, empty, to be filled through the returned string
    // (see AppendLimited); Current() names it.
    std::string& Open();
    // Starts the next text as a view of text held elsewhere (a scanner's
    // buffer) that stays valid only until the next text is opened: it reads
    // as its text while it is the last one opened, and as empty afterwards,
    // so a token whose text nobody reads later is never copied.
    void OpenView(std::string_view text);
    // The text opened last, to append more to (a view becomes an empty text).
    std::string& Extend() {
        Slot& slot = m_slots[m_last & m_mask];
        if (slot.isView) {
            slot.isView = false;
            slot.text.clear();
        }
        return slot.text;
    }
    TokenValue Current() const { return {m_last}; }

    std::string_view Text(TokenValue value) const;

private:
    struct Slot {
        uint32_t id = 0;
        bool isView = false;
        std::string text;
        std::string_view view;
    };
    Slot& Next();
    std::vector<Slot> m_slots;
    uint32_t m_mask;
    uint32_t m_last = 0;
};

// Appends text to target while target stays within limit bytes; what does not
// fit is dropped, so hostile input cannot grow a collected text without bound.
void AppendLimited(std::string& target, std::string_view text, std::size_t limit);
