/*
 * Computes the text statistics of a page. Elements push and pop text states while text is appended
 * to one pending buffer. Pushing a block, popping a block, or popping the outermost state analyses
 * that buffer and adds the result to the page totals, unless an other-language element is still
 * open. Analysis splits the text into sentences and words, counts them, and feeds each word to the
 * stop-word-filtered word counts. Those word counts give the top words, and the totals give the
 * Flesch reading ease.
 */
#include "checking/TextAnalysis.h"

#include "checking/Latin1.h"
#include "foundation/Log.h"
#include "platform/AsciiNoCase.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

CGlobal<CNoiseWords> g_noiseWords;

namespace {

// Byte tests of the statistics: ASCII only, whatever the bytes above 0x7F are.
bool IsBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// Printable ASCII other than letters and digits. Digits and bytes above 0x7F are therefore word
// characters.
bool IsPunctuation(unsigned char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}
bool IsSeparator(unsigned char c) { return IsBlank(c) || IsPunctuation(c); }
// A word whose first byte is a digit or a Latin-1 letter adds to letters but is not counted as a
// word.
bool IsLetter(unsigned char c) {
    return IsAsciiUpper(static_cast<char>(c)) || (c >= 'a' && c <= 'z');
}

// Upper-case letters are no vowels; the three bytes are Latin-1 a, o and u
// with umlaut.
bool IsVowel(unsigned char c) {
    switch (c) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
    case 'y':
    case 0xE4:
    case 0xF6:
    case 0xFC: return true;
    default: return false;
    }
}

unsigned char At(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

// A '.' before the end or a blank, or a '?' or '!' not doubled.
bool EndsSentence(std::string_view text, std::size_t i) {
    const unsigned char c = At(text, i);
    const bool last = i + 1 == text.size();
    if (c == '.')
        return last || IsBlank(At(text, i + 1));
    if (c == '?' || c == '!')
        return last || At(text, i + 1) != c;
    return false;
}

// Example: "reading" gives 'a' before 'd' and 'i' before 'n', so 2. The last byte is never counted
// because it has no follower, so "tree" finds none and gets the minimum of 1.
int CountSyllables(std::string_view word) {
    // "ed" alone becomes empty and still counts 1.
    if (word.size() > 1 && word.ends_with("ed"))
        word.remove_suffix(2);
    int count = 0;
    // A vowel counts when a non-vowel follows it; the pair is passed.
    for (std::size_t i = 0; i + 1 < word.size();) {
        if (IsVowel(At(word, i)) && !IsVowel(At(word, i + 1))) {
            ++count;
            i += 2;
        } else {
            ++i;
        }
    }
    return count > 0 ? count : 1;
}

void AddCounts(CTextCounts& to, const CTextCounts& from) {
    to.letters += from.letters;
    to.rawWords += from.rawWords;
    to.syllables += from.syllables;
    to.words += from.words;
    to.complexWords += from.complexWords;
    to.properNouns += from.properNouns;
    to.sentences += from.sentences;
    // hasSentence is 0 or 1, so max acts as an OR.
    to.hasSentence = std::max(to.hasSentence, from.hasSentence);
    to.longestWord = std::max(to.longestWord, from.longestWord);
    to.longestSentence = std::max(to.longestSentence, from.longestSentence);
    to.longestParagraph = std::max(to.longestParagraph, from.longestParagraph);
}

} // namespace

void CTextAnalysis::Init(const std::string& rulesFolder) {
    // With the global not installed, nothing is loaded.
    if (!g_noiseWords)
        return;
    std::ifstream file(std::filesystem::path(rulesFolder) / "noise.dat");
    if (!file) {
        g_theLog.Printf(LOG_STARTUP, "CTextAnalysis::Init: no noise.dat in %s\n",
                        rulesFolder.c_str());
        return;
    }
    std::string line;
    while (std::getline(file, line)) {
        // Lines may end in CR LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Entries are stored as written, but CountWord looks up lower-cased words, so only
        // lower-case entries can match.
        if (!line.empty())
            g_noiseWords->insert(line);
    }
}

void CTextAnalysis::PushState(int kind) {
    m_states.push_back(kind);
    // Text collected before the block is analysed now so it is not mixed with the block's own
    // text.
    if (kind == kTextBlock)
        AnalyseCurrentText();
}

CTextRecord CTextAnalysis::PopState() {
    // Nothing is open, so this is an empty record whose kind is the default kTextNotCollected.
    if (m_states.empty())
        return {};
    const int kind = m_states.back();
    m_states.pop_back();
    // The counter drops before the analysis below, so closing the last other-language element lets
    // the held-back text be analysed right away.
    if (kind == kTextOtherLanguage)
        --m_otherLanguageStates;
    CTextRecord record;
    record.textKind = kind;
    if (kind == kTextBlock || m_states.empty())
        record.counts = AnalyseCurrentText();
    return record;
}

void CTextAnalysis::AppendText(std::string_view latin1) {
    // Only the innermost state matters: text in an ordinary child of a not-collected element is
    // still collected.
    if (!m_states.empty() && m_states.back() == kTextNotCollected)
        return;
    m_currentText += latin1;
}

void CTextAnalysis::SetLanguage(std::string_view lang) {
    const std::string lower = LowerAscii(lang);
    // Any value containing "en" counts as English, for example "en-GB". A value with no element
    // open is ignored.
    if (lower.empty() || lower.find("en") != std::string::npos || m_states.empty())
        return;
    // Marking a state only once keeps m_otherLanguageStates equal to the number of marked states.
    if (m_states.back() != kTextOtherLanguage) {
        m_states.back() = kTextOtherLanguage;
        ++m_otherLanguageStates;
    }
}

// Text collected while another language is open waits for the next
// analysis after it has closed.
CTextCounts CTextAnalysis::AnalyseCurrentText() {
    // While held back, the text keeps accumulating, and an empty result is returned.
    if (m_currentText.empty() || m_otherLanguageStates > 0)
        return {};
    const CTextCounts counts = AnalyseText(m_currentText);
    m_currentText.clear();
    AddCounts(m_totals, counts);
    return counts;
}

CTextCounts CTextAnalysis::AnalyseText(std::string_view text) {
    CTextCounts result;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        while (i < n && IsSeparator(At(text, i)))
            ++i;
        const std::size_t sentenceStart = i;
        CTextCounts sentence;
        bool terminated = false;
        while (i < n) {
            if (EndsSentence(text, i)) {
                terminated = true;
                break; // the next sentence skips the terminator
            }
            // text[i] is no separator here (the skips pass them all, and one
            // that ends the sentence stops above), so no word is empty.
            std::size_t end = i;
            while (end < n && !IsSeparator(At(text, end)))
                ++end;
            const std::string_view word = text.substr(i, end - i);
            sentence.letters += static_cast<int>(word.size());
            // Only a word starting with an ASCII letter is counted, syllabified and added to the
            // word counts.
            if (IsLetter(At(word, 0))) {
                ++sentence.rawWords;
                ++sentence.words;
                const int syllables = CountSyllables(word);
                sentence.syllables += syllables;
                sentence.longestWord =
                    std::max(sentence.longestWord, static_cast<int>(word.size()));
                // sentenceStart lies past the leading separators, so the first word of a sentence
                // is never a proper noun. Proper nouns are never counted as complex.
                if (i != sentenceStart && IsAsciiUpper(static_cast<char>(At(word, 0))))
                    ++sentence.properNouns;
                else if (syllables > 2)
                    ++sentence.complexWords;
                CountWord(word);
            }
            i = end;
            // Only the character right after the word can end the sentence:
            // a doubled "!!" is skipped whole with what follows it.
            if (i < n && !EndsSentence(text, i))
                while (i < n && IsSeparator(At(text, i)))
                    ++i;
        }
        // Letters and raw words count even for unterminated text. Example: "Hello world" with no
        // end adds letters 10 and rawWords 2, but no words and no sentence.
        result.letters += sentence.letters;
        result.rawWords += sentence.rawWords;
        if (terminated && sentence.words > 0) {
            result.syllables += sentence.syllables;
            result.properNouns += sentence.properNouns;
            result.words += sentence.words;
            result.complexWords += sentence.complexWords;
            ++result.sentences;
            result.hasSentence = 1;
            result.longestWord = std::max(result.longestWord, sentence.longestWord);
            result.longestSentence = std::max(result.longestSentence, sentence.words);
            // This is the number of sentences so far in this one analysed text.
            result.longestParagraph = std::max(result.longestParagraph, result.sentences);
        }
    }
    return result;
}

void CTextAnalysis::CountWord(std::string_view word) {
    const std::string lower = LowerAscii(word);
    if (g_noiseWords && g_noiseWords->contains(lower))
        return;
    ++m_wordCounts[std::move(lower)];
}

// Sorts pointers to the map entries instead of copying them. Equal counts are ordered by ascending
// word.
std::array<CWordCount, 4> CTextAnalysis::GetTopWords() const {
    using Entry = const std::pair<const std::string, int>*;
    std::vector<Entry> entries;
    entries.reserve(m_wordCounts.size());
    for (const auto& entry : m_wordCounts)
        entries.push_back(&entry);
    std::array<CWordCount, 4> top;
    // With fewer than four words, the remaining slots keep their empty defaults.
    const std::size_t count = std::min(entries.size(), top.size());
    std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count),
                      entries.end(), [](Entry a, Entry b) {
                          return a->second != b->second ? a->second > b->second
                                                        : a->first < b->first;
                      });
    for (std::size_t k = 0; k < count; ++k)
        top[k] = {Latin1ToUtf8(entries[k]->first), entries[k]->second};
    return top;
}

float CTextAnalysis::GetReadingEase() const {
    if (m_totals.words < 10 || m_totals.sentences == 0)
        return 100.0f;
    const float wordsPerSentence =
        static_cast<float>(m_totals.words) / static_cast<float>(m_totals.sentences);
    const float syllablesPerWord =
        static_cast<float>(m_totals.syllables) / static_cast<float>(m_totals.words);
    // Example: 20 words, 2 sentences and 30 syllables give 206.825 - 1.015*10 - 84.6*1.5 = 69.775.
    const float ease = 206.825f - 1.015f * wordsPerSentence - 84.6f * syllablesPerWord;
    return std::clamp(ease, 0.0f, 100.0f);
}
