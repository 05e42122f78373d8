#pragma once
// Word, sentence and readability figures of the text that reaches a page
// document, and the stop words that the word counts leave out. Texts are
// 8-bit (Latin-1): a word's characters are its bytes.
#include "foundation/Global.h"

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// How the text of an open element is treated.
enum TextKind : int {
    kTextOrdinary = 0,      // collected with the text around it
    kTextBlock = 1,         // a paragraph: analysed apart from the text before and after it
    kTextNotCollected = 2,  // left out (the root, head and form elements)
    kTextOtherLanguage = 3, // kept back until no such element is open
};

// The figures of one analysed text, or a page's totals.
struct CTextCounts {
    int letters = 0;  // characters of words
    int rawWords = 0; // every word
    // Of complete sentences only, as are the longest values.
    int syllables = 0;
    int words = 0;
    int complexWords = 0; // more than two syllables, not proper nouns
    int properNouns = 0;  // capitalised, not first in their sentence
    int sentences = 0;
    int hasSentence = 0;
    int longestWord = 0;      // characters
    int longestSentence = 0;  // words
    int longestParagraph = 0; // sentences in one analysed text
};

// What closing an element gives: the figures of the text analysed then
// (empty when none was) and the element's text kind.
struct CTextRecord {
    CTextCounts counts;
    int textKind = kTextNotCollected;
};

struct CWordCount {
    std::string word; // UTF-8
    int count = 0;
};

using CNoiseWords = std::set<std::string, std::less<>>;
// The stop words, loaded once at start-up; none while it is not installed.
extern CGlobal<CNoiseWords> g_noiseWords;

class CTextAnalysis {
public:
    // Fills g_noiseWords from "noise.dat" in the rules folder, one word per
    // line; empty lines are skipped and a missing file leaves the set empty.
    static void Init(const std::string& rulesFolder);

    // An element opens with its text kind; a block first analyses the text
    // collected before it.
    void PushState(int kind);
    // The innermost element closes; a block, or the last element, has its
    // text analysed. With nothing open: an empty record of kind 2.
    CTextRecord PopState();
    void AppendText(std::string_view latin1);
    // An element's "lang" value: one that names no English keeps the
    // element's text back.
    void SetLanguage(std::string_view lang);

    const CTextCounts& GetTotals() const { return m_totals; }
    // Lower-cased words that are not stop words, with their counts.
    const std::map<std::string, int, std::less<>>& GetWordCounts() const { return m_wordCounts; }
    // The four most frequent words (count descending, then by word); missing
    // slots are empty.
    std::array<CWordCount, 4> GetTopWords() const;
    // Flesch reading ease, 0 to 100; 100 below 10 words or without sentences.
    float GetReadingEase() const;

private:
    CTextCounts AnalyseCurrentText();
    CTextCounts AnalyseText(std::string_view text);
    void CountWord(std::string_view word);

    CTextCounts m_totals;
    std::map<std::string, int, std::less<>> m_wordCounts;
    std::string m_currentText;
    std::vector<int> m_states;
    int m_otherLanguageStates = 0; // how many of m_states are kTextOtherLanguage
};
