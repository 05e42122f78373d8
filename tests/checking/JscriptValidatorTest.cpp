// The script checker: script elements and script files become "zvx-script"
// elements of the page document, positioned in the page.
#include "checking/JscriptValidator.h"
#include "checking/PageChecker.h"
#include "harness/TempDir.h"
#include "support/CheckWorld.h"

#include <gtest/gtest.h>

namespace {

// Each test builds the page document through `validator`, with a scripted markup checker standing
// in for the HTML checker while that checker lives.
class JscriptValidatorTest : public ::testing::Test {
protected:
    // Sets the "jscript" validator factory back to null when each test ends.
    ~JscriptValidatorTest() override { SetValidatorFactory("jscript", nullptr); }

    // An HTML page whose script element at line 40 holds text.
    void BuildWithScript(std::string text) {
        ScriptedHtmlChecker checker([text](CValidator& html, std::string_view) {
            html.OpenElement("script", 40, 9, kTextNotCollected);
            html.CValidator::ParseBuffer(text, "text/javascript");
            html.CloseElement();
            html.OpenElement("p", 41, 1, kTextOrdinary);
            html.CloseElement();
        });
        validator.BuildPageDocument(page);
    }
    std::string Tree() const { return ::Tree(validator); }

    CheckWorld world;
    CPageChecker registers; // the real checkers
    CPage* page = &world.MakePage();
    CValidator validator;
    TempDir dir;
};

TEST_F(JscriptValidatorTest, ScriptElementsArePositionedInThePage) {
    BuildWithScript("\n  f(1);");
    EXPECT_EQ(Tree(), "doc[script[zvx-script[zvx-statement[zvx-expr[zvx-id[\"f\"] \"(\" "
                      "zvx-lit-int[\"1\"] \")\"]]]] p]");
    // The zvx-script element takes its line from the script element. The statement comes after the
    // leading newline, so it lands one line later, on 41.
    EXPECT_EQ(Attr(validator, "//zvx-script", "zvx-line"), "40");
    EXPECT_EQ(Attr(validator, "//zvx-statement", "zvx-line"), "41");
    EXPECT_EQ(Attr(validator, "//zvx-statement", "zvx-col"), "7");
}

TEST_F(JscriptValidatorTest, EmptyScriptsAndBrokenScriptsLeaveTheDocumentWhole) {
    BuildWithScript("");
    // An empty text adds no zvx-script child at all.
    EXPECT_EQ(Tree(), "doc[script p]");
    // A parse that fails in a function still closes it and the script.
    BuildWithScript("function f() { if (");
    EXPECT_EQ(Tree(), "doc[script[zvx-script[zvx-function[zvx-id[\"f\"] zvx-block[zvx-statement["
                      "zvx-expr[zvx-error[\"parse error\"]]] zvx-statement]]]] p]");
    // Depth 0 after the broken parse means every element opened while parsing was closed again.
    EXPECT_EQ(validator.GetDepth(), 0);
}

TEST_F(JscriptValidatorTest, ScriptFilesAreChecked) {
    const std::string script = dir.Write("a.js", "x;");
    const std::string missing = (dir.Path() / "missing.js").string();
    ScriptedHtmlChecker checker([&](CValidator& html, std::string_view) {
        // The missing file comes first, yet the expected tree holds only the zvx-script of a.js.
        // So a file that cannot be read adds nothing and does not stop the next one.
        CJscriptValidator(html.GetTopChecker()).ParseMimeType(missing, "text/javascript");
        CJscriptValidator(html.GetTopChecker()).ParseMimeType(script, "text/javascript");
    });
    validator.BuildPageDocument(page);
    EXPECT_EQ(Tree(), "doc[zvx-script[zvx-statement[zvx-expr[zvx-id[\"x\"]]]]]");
}

} // namespace
