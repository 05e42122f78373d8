// Word, sentence and readability figures of page text.
#include "checking/TextAnalysis.h"
#include "harness/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// Feeds Latin-1 text through one ordinary state and returns that state's counts.
CTextCounts Analyse(const std::string& latin1) {
    CTextAnalysis analysis;
    analysis.PushState(kTextOrdinary);
    analysis.AppendText(latin1);
    return analysis.PopState().counts;
}

TEST(TextAnalysisTest, SentencesAndWords) {
    struct Case {
        const char* text;
        int letters, rawWords, words, sentences, syllables, properNouns, complexWords;
        int longestWord, longestSentence;
    };
    // In the first case the letters are 3+3+5+4+4 = 19, and the longest word, "Three", has 5. The
    // second case has 3 raw words but no words or syllables, since none of its text ends a
    // sentence. In the "Anna" case the letters are 2+3+4+4+9+7 = 29, "Anna" is the proper noun,
    // and "beautiful" and "animals" are the complex words.
    const Case cases[] = {
        {"One two. Three four five.", 19, 5, 5, 2, 5, 0, 0, 5, 3},
        {"one two three", 11, 3, 0, 0, 0, 0, 0, 0, 0},
        // A doubled '!' ends no sentence, nor does the '!' after it.
        {"Go now!!", 5, 2, 0, 0, 0, 0, 0, 0, 0},
        // "Yes" is not the first word of that sentence, so a proper noun.
        {"Really?? Yes.", 9, 2, 2, 1, 2, 1, 0, 6, 2},
        {"Is it? Yes!", 7, 3, 3, 2, 3, 0, 0, 3, 2},
        // "ed" is dropped before counting: walk(ed) has one syllable.
        {"Walked table reading.", 18, 3, 3, 1, 4, 0, 0, 7, 3},
        {"We saw Anna with beautiful animals.", 29, 6, 6, 1, 10, 1, 2, 9, 6},
        // Numbers are letters but no words; a '.' inside one ends nothing.
        {"3.14 is pi.", 7, 2, 2, 1, 2, 0, 0, 2, 2},
        // Bytes above 0x7F are letters; a word must begin with an ASCII one.
        {"\xDC"
         "ber gro\xDF"
         "e H\xE4user.",
         15, 2, 2, 1, 3, 1, 0, 6, 2},
        {"... !!! ???", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CTextCounts counts = Analyse(c.text);
        EXPECT_EQ(counts.letters, c.letters);
        EXPECT_EQ(counts.rawWords, c.rawWords);
        EXPECT_EQ(counts.words, c.words);
        EXPECT_EQ(counts.sentences, c.sentences);
        EXPECT_EQ(counts.hasSentence, c.sentences > 0 ? 1 : 0);
        EXPECT_EQ(counts.syllables, c.syllables);
        EXPECT_EQ(counts.properNouns, c.properNouns);
        EXPECT_EQ(counts.complexWords, c.complexWords);
        EXPECT_EQ(counts.longestWord, c.longestWord);
        EXPECT_EQ(counts.longestSentence, c.longestSentence);
        // One text is one paragraph, so the longest paragraph has as many sentences as the text.
        EXPECT_EQ(counts.longestParagraph, c.sentences);
    }
}

TEST(TextAnalysisTest, AnyByteIsSafe) {
    std::string every;
    for (int byte = 0; byte < 256; ++byte)
        every += static_cast<char>(byte);
    // Every byte value, twice, then ". x": counting must not fail on any of them, and some are
    // letters.
    const CTextCounts counts = Analyse(every + every + ". x");
    EXPECT_GT(counts.letters, 0);
}

TEST(TextAnalysisTest, BlocksAreParagraphsOfTheirOwn) {
    CTextAnalysis analysis;
    analysis.PushState(kTextOrdinary); // body
    analysis.AppendText("Before the block. ");
    analysis.PushState(kTextBlock); // analyses what came before
    EXPECT_EQ(analysis.GetTotals().sentences, 1);
    analysis.AppendText("One here. And two here.");
    const CTextRecord block = analysis.PopState();
    EXPECT_EQ(block.textKind, kTextBlock);
    EXPECT_EQ(block.counts.longestParagraph, 2);
    analysis.PushState(kTextOrdinary);
    analysis.AppendText("Inline text.");
    const CTextRecord inline_ = analysis.PopState();
    EXPECT_EQ(inline_.textKind, kTextOrdinary);
    EXPECT_EQ(inline_.counts.letters, 0); // analysed later, with the body
    analysis.PopState();
    // 4 is 1 sentence before the block, 2 in it, and 1 from "Inline text.", counted once the body
    // closes.
    EXPECT_EQ(analysis.GetTotals().sentences, 4);
    EXPECT_EQ(analysis.GetTotals().longestParagraph, 2);
}

TEST(TextAnalysisTest, TextOfAnotherLanguageWaitsForTheTextAfterIt) {
    struct Case {
        const char* lang;
        int sentencesWhileOpen;
    };
    // "de" and "fr-CA" are held back while their element is open; "EN-us" and "" count at once.
    const Case cases[] = {{"de", 0}, {"fr-CA", 0}, {"EN-us", 1}, {"", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        CTextAnalysis analysis;
        analysis.PushState(kTextOrdinary); // body
        analysis.PushState(kTextOrdinary); // the element with the lang attribute
        analysis.SetLanguage(c.lang);
        analysis.PushState(kTextBlock);
        analysis.AppendText("Guten Tag.");
        analysis.PopState();
        EXPECT_EQ(analysis.GetTotals().sentences, c.sentencesWhileOpen);
        analysis.PopState();
        analysis.AppendText(" Hello there.");
        analysis.PopState();
        // Once the element closes and text follows, the held sentence counts as well, giving 2 in
        // every case.
        EXPECT_EQ(analysis.GetTotals().sentences, 2);
    }
}

TEST(TextAnalysisTest, UncollectedTextAndUnbalancedCloses) {
    CTextAnalysis analysis;
    // Popping with nothing pushed gives an empty record of kind kTextNotCollected.
    const CTextRecord none = analysis.PopState();
    EXPECT_EQ(none.textKind, kTextNotCollected);
    EXPECT_EQ(none.counts.letters, 0);
    analysis.PushState(kTextNotCollected);
    analysis.AppendText("Never counted.");
    analysis.PopState();
    // This second pop is one more than was pushed. The totals stay at 0, as text in a
    // kTextNotCollected state is never counted.
    analysis.PopState();
    EXPECT_EQ(analysis.GetTotals().letters, 0);
}

class NoiseWordsTest : public ::testing::Test {
protected:
    CNoiseWords words;
    // Puts words in g_noiseWords for the test, so the analysis and the Init calls below use this
    // set.
    CGlobalInstall<CNoiseWords> install{g_noiseWords, words};
};

TEST_F(NoiseWordsTest, StopWordsCountAsWordsButNeverAmongTheMostFrequent) {
    words = {"the", "a"};
    CTextAnalysis analysis;
    analysis.PushState(kTextOrdinary);
    analysis.AppendText("The cat saw the dog. The dog saw a bird. Zebra caf\xE9 caf\xE9.");
    analysis.PopState();
    // 13 counts every word, "the" and "a" included.
    EXPECT_EQ(analysis.GetTotals().rawWords, 13);
    const auto top = analysis.GetTopWords();
    // Ties are ordered by word: "café" before "dog" before "saw" at 2, and "bird" before "cat" and
    // "zebra" at 1. The three "the" are left out, and the Latin-1 é comes out as UTF-8.
    const std::pair<std::string, int> expected[] = {
        {"caf\xC3\xA9", 2}, {"dog", 2}, {"saw", 2}, {"bird", 1}};
    for (std::size_t i = 0; i < top.size(); ++i) {
        EXPECT_EQ(top[i].word, expected[i].first);
        EXPECT_EQ(top[i].count, expected[i].second);
    }
}

TEST_F(NoiseWordsTest, MissingSlotsStayEmpty) {
    CTextAnalysis analysis;
    analysis.PushState(kTextOrdinary);
    analysis.AppendText("Two words");
    analysis.PopState();
    const auto top = analysis.GetTopWords();
    // "Two words" ends no sentence, yet both words are listed. Slots beyond them hold an empty
    // word and a count of 0.
    EXPECT_EQ(top[1].word, "words");
    EXPECT_EQ(top[2].word, "");
    EXPECT_EQ(top[3].count, 0);
}

TEST_F(NoiseWordsTest, LoadedFromTheRulesFolder) {
    TempDir dir;
    // Lines end in CRLF or LF, and the blank line is skipped, leaving "and" and "the".
    dir.Write("noise.dat", "the\r\n\nand\n");
    CTextAnalysis::Init(dir.Path().string());
    EXPECT_EQ(words, (CNoiseWords{"and", "the"}));

    // The set is cleared first, so an empty set afterwards shows that a missing folder adds
    // nothing.
    words.clear();
    CTextAnalysis::Init(dir.File("missing"));
    EXPECT_TRUE(words.empty());
}

// Words are lower-cased before the look-up, so an entry with a capital or a
// stray blank would never match.
TEST_F(NoiseWordsTest, ShippedListIsUsable) {
    CTextAnalysis::Init(std::string(ZELVARO_DATA_ROOT) + "/Rules");
    EXPECT_GE(words.size(), 200u);
    EXPECT_LE(words.size(), 400u);
    for (const std::string& word : words)
        for (const char c : word)
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(c))) << word;
    EXPECT_TRUE(words.contains("the"));
}

TEST(TextAnalysisTest, ReadingEase) {
    struct Case {
        const char* text;
        float ease;
    };
    // Four words give 100. Values past the scale are held at its ends: 100 for the short words and
    // 0 for the long ones.
    const Case cases[] = {
        {"Too few words here.", 100.0f},
        // 10 words, 3 sentences, 19 syllables (a capital is no vowel).
        {"Reading animals is beautiful. Reading people is wonderful. Animals walked.", 42.7017f},
        // Short words in short sentences come out above the scale.
        {"The cat sat on the mat. The dog sat on the log.", 100.0f},
        {"Unquestionable unimaginable unbelievable uncomfortable understandable "
         "unimaginable unbelievable uncomfortable understandable unquestionable.",
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTextAnalysis analysis;
        analysis.PushState(kTextOrdinary);
        analysis.AppendText(c.text);
        analysis.PopState();
        EXPECT_NEAR(analysis.GetReadingEase(), c.ease, 0.01f);
    }
}

} // namespace
