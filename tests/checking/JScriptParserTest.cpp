// The script parser: which elements and leaves a script becomes, where, and
// how syntax errors are reported and recovered from.
#include "checking/IDocumentNodes.h"
#include "checking/JavaScript.h"
#include "support/BytesFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes the document as "name:text[children]", siblings separated by
// blanks; it also records attributes and positions.
class ShapeRecorder : public IDocumentNodes {
public:
    void OpenElement(std::string_view name, int line, int column) override {
        Separate();
        shape += name;
        open.push_back(true);
        fresh = true;
        positions.push_back(std::string(name) + "@" + std::to_string(line) + ":" +
                            std::to_string(column));
        ++depth;
        maxDepth = std::max(maxDepth, depth);
    }
    void CloseElement() override {
        if (!open.empty() && !open.back())
            shape += ']';
        if (!open.empty())
            open.pop_back();
        fresh = false;
        --depth;
    }
    void SetAttribute(std::string_view name, std::string_view value) override {
        attributes.push_back(std::string(name) + "=" + std::string(value));
    }
    void SetPosition(int line, int column) override {
        positions.push_back("at " + std::to_string(line) + ":" + std::to_string(column));
    }
    // A leaf's text follows its name; text between children is quoted.
    void AddData(std::string_view text) override {
        if (fresh && !open.empty() && open.back()) {
            shape += ":" + std::string(text);
        } else {
            Separate();
            shape += "'" + std::string(text) + "'";
        }
    }

    std::string shape;
    std::vector<std::string> positions;
    std::vector<std::string> attributes;
    int depth = 0;
    int maxDepth = 0;

private:
    // A first child opens its parent's bracket.
    void Separate() {
        if (fresh && !open.empty() && open.back()) {
            shape += '[';
            open.back() = false;
        } else if (!shape.empty() && shape.back() != '[') {
            shape += ' ';
        }
    }
    std::vector<bool> open; // per open element: no child yet
    bool fresh = false;
};

ShapeRecorder Parse(std::string_view script) {
    ShapeRecorder recorder;
    FilePtr file = OpenBytes(script);
    CJavaScript("http://js.test/", file.get(), &recorder).Parse();
    return recorder;
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(JScriptParserTest, ScriptsBecomeElementsAndLeaves) {
    struct Case {
        const char* script;
        const char* shape;
    };
    const Case cases[] = {
        {"function f(a,b) { return a+b; }",
         "function[id:f id:a param:a id:b param:b block[statement[expr[id:a op-add id:b]]]]"},
        // Keywords in any case; "!" is a leaf, "-" before an operand is not.
        {"If (!x) y = 1; else z--;",
         "statement[expr[op-not id:x] statement[expr[id:y op-assign lit-int:1]] "
         "statement[expr[id:z op-dec]]]"},
        {"a | b;", "statement[expr[id:a id:b]]"},
        // A backslash escapes nothing: the string ends at the second quote.
        {"var s = 'it\\'s';",
         "statement[id:s lit-string:it\\ error:parse error, expecting `';''] statement[expr[id:s]] "
         "statement[expr[lit-string:;]]"},
        {"// one\n/* two\nthree */", "comment: one comment: two\nthree "},
        // No hexadecimal numbers: 0, then the identifier x1F.
        {"x = 0x1F;",
         "statement[expr[id:x op-assign lit-int:0] error:parse error, expecting `';''] "
         "statement[expr[id:x1F]]"},
        {"x = [1, 'a', null, true];", "statement[expr[id:x op-assign '[' lit-int:1 lit-string:a "
                                      "lit-null:null lit-bool:true ']']]"},
        {"f(function(a) { return; });",
         "statement[expr[id:f '(' function[id:a param:a block[statement]] ')']]"},
        {"for (var i = 0; i < n; i++) f(i);",
         "statement[id:i lit-int:0 expr[id:i op-lt id:n] expr[id:i op-inc] "
         "statement[expr[id:f '(' id:i ')']]]"},
        // A missing semicolon is an error the next statement recovers from.
        {"a = 1\nb = 2;",
         "statement[expr[id:a op-assign lit-int:1] error:parse error, expecting `';''] "
         "statement[expr[id:b op-assign lit-int:2]]"},
        {"", ""},
        {"<!--\nhide();\n//-->", "statement[expr[id:hide '(' ')']] comment:-->"},
        // After "</script>" only markup, up to the next script's code.
        {"a();</script><p>b();</p><script type=x>c();",
         "statement[expr[id:a '(' ')']] statement[expr[id:c '(' ')']]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const ShapeRecorder recorder = Parse(c.script);
        EXPECT_EQ(recorder.shape, c.shape);
        EXPECT_EQ(recorder.depth, 0);
    }
    EXPECT_EQ(Parse(cases[0].script).attributes, std::vector<std::string>{"name=f"});
}

// The grammar is of its time: later syntax is reported, not understood.
TEST(JScriptParserTest, LaterSyntaxIsAnError) {
    for (const char* script : {"if (a === b) x;", "x = /ab+c/.test(s);",
                               "try { a(); } catch (e) { }", "o.f(1)[2];", "x = {'a': 1};"}) {
        SCOPED_TRACE(script);
        const ShapeRecorder recorder = Parse(script);
        EXPECT_NE(recorder.shape.find("error:parse error"), std::string::npos) << recorder.shape;
        EXPECT_EQ(recorder.depth, 0);
    }
}

TEST(JScriptParserTest, PositionsCountCrLfAsOneLineEnd) {
    EXPECT_EQ(Parse("\r\nx;\r\n\r\n  y = 'a\r\nb' + 1;").positions,
              (std::vector<std::string>{"statement@2:1", "expr@2:1", "id@2:1", "at 2:2",
                                        "statement@4:3", "expr@4:3", "id@4:3", "op-assign@4:5",
                                        "lit-string@4:7", "op-add@5:4", "lit-int@5:6", "at 5:7"}));
}

TEST(JScriptParserTest, LongListsParseAndDeepNestingEndsWithOneError) {
    std::string array = "x = [0";
    std::string block = "{";
    std::string variables = "var v0 = 0";
    for (int i = 1; i < 20000; ++i) {
        const std::string n = std::to_string(i);
        array += ", " + n;
        block += "a(" + n + ", b, c);";
        variables += ", v" + n + " = " + n;
    }
    for (const std::string& script : {array + "];", block + "}", variables + ";"}) {
        const ShapeRecorder recorder = Parse(script);
        EXPECT_EQ(Count(recorder.shape, "error:"), 0);
        EXPECT_GE(Count(recorder.shape, "lit-int:"), 19999);
    }

    const ShapeRecorder deep = Parse("x = " + std::string(20000, '(') + "1;");
    EXPECT_EQ(Count(deep.shape, "error:"), 1);
    EXPECT_EQ(Count(deep.shape, "error:parser stack overflow"), 1);
    EXPECT_EQ(deep.depth, 0);
}

TEST(JScriptParserTest, StringsAndCommentsAreCapped) {
    const std::string huge(1 << 20, 'a');
    const ShapeRecorder recorder = Parse("x = '" + huge + "'; /*" + huge + "*/ // " + huge);
    EXPECT_LT(recorder.shape.size(), std::size_t{4 * 65536});
    EXPECT_EQ(recorder.depth, 0);
}

TEST(JScriptParserTest, AReadFailureEndsTheScriptQuietly) {
    ShapeRecorder recorder;
    FilePtr file = FailingFile("a = 1;");
    CJavaScript("http://js.test/", file.get(), &recorder).Parse();
    EXPECT_EQ(recorder.shape, "statement[expr[id:a op-assign lit-int:1]]");
    EXPECT_EQ(recorder.depth, 0);
}

} // namespace
