/*
 * Tests the XML document wrapper over libxml2: loading from files and from text, how failures
 * become typed errors, containment of hostile documents, white-space handling, XPath evaluation to
 * strings, numbers and node selections, in-place edits and pseudo-attribute parsing. Each test
 * builds a CXmlDoc through Load or LoadXml, then queries it through XPathValue, SelectNode(s),
 * GetText or GetInt64, whose compiled expressions are cached and shared between documents and
 * threads. InitXmlLibrary runs once before the suite, and a failed load must leave the document
 * with no root.
 */
#include "foundation/XmlDoc.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "harness/TempDir.h"

#include <climits>
#include <gtest/gtest.h>
#include <libxml/xmlerror.h>
#include <thread>

namespace {

class XmlDocTest : public ::testing::Test {
protected:
    // The library is set up once for the whole suite, before any document is parsed.
    static void SetUpTestSuite() { InitXmlLibrary(); }

    // Builds a document from text; the flag keeps blank text nodes that would otherwise be
    // dropped.
    static CXmlDoc FromText(std::string_view text, bool preserveWhiteSpace = false) {
        CXmlDoc doc(preserveWhiteSpace);
        doc.LoadXml(text);
        return doc;
    }
    // Dumps the whole document through libxml2 so that edits can be compared byte for byte; the
    // buffer is libxml2's own and is released with xmlFree.
    static std::string Serialized(const CXmlDoc& doc) {
        xmlChar* bytes = nullptr;
        int size = 0;
        xmlDocDumpMemory(doc.GetDocument(), &bytes, &size);
        std::string text(reinterpret_cast<const char*>(bytes), size);
        xmlFree(bytes);
        return text;
    }

    // Each test gets a fresh temporary folder for the files it writes.
    TempDir dir;
};

// Shared fixture: three links, the second nested inside p, so that document order and sibling
// position differ; the n elements hold number texts for the GetInt64 edge cases.
constexpr char kLinks[] = R"(<doc title="Caf&#233; &#x2615;">
  <a href="one.htm">first</a>
  <p><a href="two.htm">second</a></p>
  <a href="three.htm" rel="x">third</a>
  <n k="lead">  42abc</n><n k="empty"></n><n k="neg">-7</n><n k="plus">+8</n>
  <n k="big">99999999999999999999</n><n k="small">-99999999999999999999</n><n k="alpha">x1</n>
</doc>)";

TEST_F(XmlDocTest, LoadReportsSyntaxErrorsWithTheFaultyLine) {
    const std::string path = dir.Write("bad.xml", "<root>\n  <a>one</a>\n  <b>two</a>\n</root>\n");
    CXmlDoc doc;
    try {
        doc.Load(path);
        FAIL() << "a malformed file loaded";
    } catch (const CMsgError& e) {
        // Parse errors are numbered as kXmlParseErrorBase plus libxml2's own error number.
        EXPECT_EQ(e.GetCode(), kXmlParseErrorBase + XML_ERR_TAG_NAME_MISMATCH);
        const std::string text = e.GetErrorText();
        EXPECT_NE(text.find("Opening and ending tag mismatch"), std::string::npos) << text;
        EXPECT_NE(text.find("\n  <b>two</a>\n"), std::string::npos) << text;
        EXPECT_NE(text.find(path + " line 3\n"), std::string::npos) << text;
    }
    // A failed load leaves no half-built tree behind.
    EXPECT_EQ(doc.GetRoot(), nullptr);
}

// Failures before any parsing start are CReadErrors naming the file: a missing file gives 2, while
// a folder and an endless device both give 5.
TEST_F(XmlDocTest, LoadFailuresThatAreNotParseErrorsAreReadErrors) {
    struct Case {
        std::string path;
        uint32_t code;
    } cases[] = {{dir.File("missing.xml"), 2}, {dir.Path().string(), 5}, {"/dev/zero", 5}};
    for (const Case& c : cases) {
        CXmlDoc doc;
        try {
            doc.Load(c.path);
            FAIL() << c.path;
        } catch (const CReadError& e) {
            EXPECT_EQ(e.GetCode(), c.code) << c.path;
            EXPECT_EQ(e.GetFileName(), c.path);
        }
    }
}

// LoadXml reports malformed text as a plain CError with code 13 and writes the reason, with the
// faulty line and its number, to the log.
TEST_F(XmlDocTest, LoadXmlOfMalformedTextLogsTheReasonAndThrowsInvalidData) {
    g_theLog.SetFilePath(dir.File("Quorb.log"));
    g_theLog.StartLogging(LOG_ERROR);
    CXmlDoc doc;
    try {
        doc.LoadXml("<a>\n<b></a>");
        FAIL() << "malformed text loaded";
    } catch (const CError& e) {
        EXPECT_EQ(e.GetCode(), 13u);
    }
    g_theLog.StopLogging();
    // The log path is cleared again so that later tests do not write into this test's folder.
    g_theLog.SetFilePath({});
    const std::string log = ReadFileBytes(dir.File("Quorb.log"));
    EXPECT_NE(log.find("CXmlMap::LoadXML() failed err=13\n"), std::string::npos) << log;
    EXPECT_NE(log.find("<b></a>\n line 2\n"), std::string::npos) << log;
}

// Documents from outside never reach files or the network and cannot make
// the parser work without bound.
TEST_F(XmlDocTest, HostileDocumentsAreContained) {
    // The leak attribute default lives only in the external DTD, so it can appear in the tree only
    // if that file is read.
    const std::string secret = dir.Write("secret.txt", "SECRET");
    const std::string dtd = dir.Write("a.dtd", "<!ATTLIST a leak CDATA 'SECRET'>");
    // Ten levels, each referring ten times to the one below: l9 would expand to 10^9 copies of
    // lol, about 3 GB of text.
    std::string laughs = "<!DOCTYPE l [<!ENTITY l0 'lol'>";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " '";
        for (int j = 0; j < 10; ++j)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "'>";
    }
    laughs += "]><a>&l9;</a>";
    // 300 nested elements, deeper than the parser is allowed to go.
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<e>";

    struct Case {
        const char* name;
        std::string text;
        bool loads;
        std::string value; // string(/a) when it loads
    } cases[] = {
        {"external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM 'file://" + secret + "'>]><a>[&x;]</a>",
         true, "[]"},
        {"external DTD", "<!DOCTYPE a SYSTEM 'file://" + dtd + "'><a/>", true, ""},
        {"parameter entity", "<!DOCTYPE a [<!ENTITY % p SYSTEM 'file://" + dtd + "'> %p;]><a>x</a>",
         true, "x"},
        {"internal entity", "<!DOCTYPE a [<!ENTITY n '&#160;x'>]><a>&n;</a>", true, "\xC2\xA0x"},
        {"entity expansion", laughs, false, ""},
        {"nesting too deep", deep, false, ""},
        {"undeclared prefix", "<x:a/>", false, ""},
        {"bytes that are not text", std::string("<a>\xFF\xFE</a>"), false, ""},
        {"empty", "", false, ""},
    };
    // A case that loads must give its expected string value; one that fails must leave no root.
    for (const Case& c : cases) {
        CXmlDoc doc;
        try {
            doc.LoadXml(c.text);
            EXPECT_TRUE(c.loads) << c.name;
            EXPECT_EQ(doc.XPathValue("string(/a)"), c.value) << c.name;
            // Checks that the default attribute from the external DTD never reached the element.
            EXPECT_EQ(doc.XPathValue("string(/a/@leak)"), "") << c.name;
        } catch (const CError&) {
            EXPECT_FALSE(c.loads) << c.name;
            EXPECT_EQ(doc.GetRoot(), nullptr) << c.name;
        }
    }
}

// Nested declarations whose expansion yields almost no text, because one
// level refers to an undeclared entity: libxml2's limits count only the text
// an expansion yields, so without the reference cap this takes minutes.
constexpr char kStallingEntities[] =
    R"(<!DOCTYPE l [<!ENTITY l0 "lol"><!ENTITY l0 "&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;"><!ENTITY l2 "&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;"><!ENTITY l3 "&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;"><!ENTITY l4 "&l3;&l3;&l2;&l3;&l3;&l3;&l3;&l3;&l3;&l3;"><!ENTITY l5 "&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;"><!ENTITY l6 "&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;"><!ENTITY l7 "&l6;&l6;&l6;&l7;&l6;&l6;&l6;&l6;&l6;&l6;"><!ENTITY l8 "&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;"><!ENTITY l9 "&l4;&l8;&l8;">]><a x="&l9;">&l9;</a>)";

// Expanding the stalling entities must fail whether the expansion happens in an attribute or in
// content, while many cheap references that each yield text must still load.
TEST_F(XmlDocTest, EntityReferencesAreCappedPerDocument) {
    std::string stallInContent = kStallingEntities;
    // Everything from the attribute-bearing start tag to the end is swapped for content, so the
    // same declarations expand inside the element instead.
    stallInContent.replace(stallInContent.find("<a x="), std::string::npos, "<a>&l9;</a>");
    std::string manyReferences = "<!DOCTYPE a [<!ENTITY n 'x'>]><a v='";
    // 30000 references to a one-character entity give a 30000-character attribute.
    for (int i = 0; i < 30000; ++i)
        manyReferences += "&n;";
    manyReferences += "'/>";

    struct Case {
        const char* name;
        std::string text;
        bool loads;
    } cases[] = {
        {"expanded in an attribute", kStallingEntities, false},
        {"expanded in element content", stallInContent, false},
        {"more references than the base allowance, each in the text", manyReferences, true},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Write("entities.xml", c.text);
        CXmlDoc doc;
        try {
            doc.Load(path);
            EXPECT_TRUE(c.loads) << c.name;
            // Only the loading case reaches this check, so the length applies to the
            // many-references text alone.
            EXPECT_EQ(doc.XPathValue("string-length(/a/@v)"), "30000") << c.name;
        } catch (const CMsgError&) {
            EXPECT_FALSE(c.loads) << c.name;
            EXPECT_EQ(doc.GetRoot(), nullptr) << c.name;
        }
    }
    try {
        CXmlDoc().Load(dir.Write("stall.xml", kStallingEntities));
        ADD_FAILURE() << "the stalling document loaded";
    } catch (const CMsgError& e) {
        // The cap surfaces as libxml2's entity-loop error, with a message naming too many
        // references.
        EXPECT_EQ(e.GetCode(), kXmlParseErrorBase + XML_ERR_ENTITY_LOOP);
        EXPECT_NE(e.GetErrorText().find("too many entity references"), std::string::npos)
            << e.GetErrorText();
    }
}

// Without preserve, the four blank nodes under r are dropped; p keeps its two through
// xml:space='preserve', and s drops its two again because xml:space='default' resets the scope.
// With preserve on, r keeps its four blank nodes, the ones before a, p and q and the one after q.
TEST_F(XmlDocTest, BlankTextIsDroppedOutsidePreservedSpaceUnlessAsked) {
    constexpr char kText[] =
        "<r>\n  <a> x </a>\n  <p xml:space='preserve'>  <b/>  </p>\n"
        "  <q xml:space='preserve'><s xml:space='default'> <t/> </s></q>\n</r>";
    struct Case {
        bool preserve;
        const char* rootTexts;
        const char* preservedTexts;
        const char* resetTexts;
        const char* text;
    } cases[] = {{false, "0", "2", "0", "x"}, {true, "4", "2", "2", " x "}};
    for (const Case& c : cases) {
        CXmlDoc doc = FromText(kText, c.preserve);
        EXPECT_EQ(doc.XPathValue("count(/r/text())"), c.rootTexts) << c.preserve;
        EXPECT_EQ(doc.XPathValue("count(//p/text())"), c.preservedTexts) << c.preserve;
        EXPECT_EQ(doc.XPathValue("count(//s/text())"), c.resetTexts) << c.preserve;
        // With preserve off the text of a reads back as x without its surrounding blanks.
        EXPECT_EQ(doc.GetText("/r/a"), c.text) << c.preserve;
    }
}

// Each result is the XPath string value: numbers drop a needless fraction (3, not 3.0), division
// by zero gives Infinity, booleans read true. A syntax error, an unknown function or an unbound
// prefix gives the empty string.
TEST_F(XmlDocTest, XPathValueGivesWhatValueOfWould) {
    CXmlDoc doc = FromText(kLinks);
    struct Case {
        const char* expr;
        const char* value;
    } cases[] = {
        {"count(//a)", "3"},
        {R"(concat("it's", ' <', '"', "&amp;"))", "it's <\"&amp;"},
        {"(//a)[2]/@href", "two.htm"},
        {"//a[2]/@href", "three.htm"},
        {"string(@title)", "Caf\xC3\xA9 \xE2\x98\x95"},
        {"1 div 0", "Infinity"},
        {"2 * 1.5", "3"},
        {"0.5", "0.5"},
        {"count(//a) > 2", "true"},
        {"name()", "doc"},
        {"count(xsl:x)", "0"},
        {"count(other:x)", ""},
        {"invalid((", ""},
        {"no-such-function()", ""},
        // Functions only XSLT has.
        {"name(current())", "doc"},
        {"generate-id(current()) = generate-id(/doc)", "true"},
        {"format-number(1234.5, '#,##0.0')", "1,234.5"},
        {"count(key('k', 'v'))", "0"},
    };
    // Each expression runs twice so that the second run comes from the compiled-expression cache.
    for (const Case& c : cases) {
        EXPECT_EQ(doc.XPathValue(c.expr), c.value) << c.expr;
        EXPECT_EQ(doc.XPathValue(c.expr), c.value) << c.expr << " (cached)";
    }
    EXPECT_EQ(doc.XPathInt64("count(//a)"), 3);
    // A document with nothing loaded answers every expression with the empty string.
    EXPECT_EQ(CXmlDoc().XPathValue("count(//a)"), "");
}

// With a link as context, current() is that link, preceding::a counts the links before it (0, 1,
// 2), and the nested second link has two ancestors, p and doc.
TEST_F(XmlDocTest, XPathValueWithANodeAsContext) {
    CXmlDoc doc = FromText(kLinks);
    std::vector<xmlNode*> links = doc.SelectNodes(nullptr, "//a");
    ASSERT_EQ(links.size(), 3u);
    const char* hrefs[] = {"one.htm", "two.htm", "three.htm"};
    for (std::size_t i = 0; i < links.size(); ++i) {
        EXPECT_EQ(doc.XPathValue(links[i], "@href"), hrefs[i]);
        EXPECT_EQ(doc.XPathValue(links[i], "concat(name(current()), count(preceding::a))"),
                  "a" + std::to_string(i));
        EXPECT_EQ(doc.XPathInt64(links[i], "count(ancestor::*)"), i == 1 ? 2 : 1);
    }
}

// SelectNode returns null for no match, for a result that is not a node set and for a syntax
// error; namespace nodes are never returned as elements. From p, ..//a climbs to doc and finds all
// three links.
TEST_F(XmlDocTest, SelectionsAndTheirTexts) {
    CXmlDoc doc = FromText(kLinks);
    xmlNode* p = doc.SelectNode(nullptr, "/doc/p");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(doc.GetText("a/@href", p), "two.htm");
    EXPECT_EQ(doc.GetText("a"), "");
    EXPECT_EQ(doc.GetText("//a[@rel]"), "third");
    EXPECT_EQ(doc.SelectNode(nullptr, "//nothing"), nullptr);
    EXPECT_EQ(doc.SelectNode(nullptr, "count(//a)"), nullptr);
    EXPECT_EQ(doc.SelectNode(nullptr, "//a["), nullptr);
    EXPECT_TRUE(doc.SelectNodes(nullptr, "//a[").empty());
    EXPECT_TRUE(doc.SelectNodes(nullptr, "name(current())").empty());
    EXPECT_TRUE(doc.SelectNodes(nullptr, "//namespace::*").empty());
    EXPECT_EQ(doc.SelectNodes(p, "..//a").size(), 3u);

    struct Case {
        const char* key;
        int64_t value;
    } numbers[] = {{"lead", 42},       {"empty", 0},         {"neg", -7},  {"plus", 8},
                   {"big", INT64_MAX}, {"small", INT64_MIN}, {"alpha", 0}, {"missing", 0}};
    for (const Case& c : numbers)
        EXPECT_EQ(doc.GetInt64(nullptr, std::string("//n[@k='") + c.key + "']"), c.value) << c.key;
}

// SetXslNamespace binds the xsl prefix for one document only.
TEST_F(XmlDocTest, XslPrefixOnlyAfterSetXslNamespace) {
    constexpr char kSheet[] = "<xsl:stylesheet version='1.0' "
                              "xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><xsl:output/>"
                              "</xsl:stylesheet>";
    CXmlDoc marked = FromText(kSheet);
    marked.SetXslNamespace();
    CXmlDoc plain = FromText(kSheet);
    // The same text in both, in either order: a prefix bound for one
    // document must not leak into the other through the expression cache.
    for (int round = 0; round < 2; ++round) {
        EXPECT_NE(marked.SelectNode(nullptr, "/xsl:stylesheet/xsl:output"), nullptr);
        EXPECT_EQ(plain.SelectNode(nullptr, "/xsl:stylesheet/xsl:output"), nullptr);
    }
}

// SetAttribute changes only an attribute that already exists, and a path with no match is a no-op,
// so the serialized text must stay the same.
TEST_F(XmlDocTest, SetOperationsChangeOnlyWhatExists) {
    CXmlDoc doc = FromText("<prefs><rules><rule ruleid='ErrPageWeight'><max>1</max></rule>"
                           "<rule ruleid='Other' note='n'><max>2</max></rule></rules>"
                           "<xsl:param xmlns:xsl='urn:x' name='p' select='0'/></prefs>");
    const std::string before = Serialized(doc);
    doc.SetAttribute(nullptr, "//rule[@ruleid='Other']", "missing", "x");
    doc.SetAttribute(nullptr, "//nothing", "note", "x");
    doc.SetText(nullptr, "//nothing", "x");
    EXPECT_EQ(Serialized(doc), before);

    // SetMaxPageWeight writes into the max element of the ErrPageWeight rule.
    doc.SetMaxPageWeight(250000);
    EXPECT_EQ(doc.GetInt64(nullptr, "//rule[@ruleid='ErrPageWeight']/max"), 250000);
    doc.SetAttribute(nullptr, "//rule[@ruleid='Other']", "note", "a<\"&'b");
    EXPECT_EQ(doc.GetText("//rule[@ruleid='Other']/@note"), "a<\"&'b");
    // Text is stored literally, not parsed: the markup-like string reads back verbatim as a single
    // text node.
    doc.SetText(nullptr, "//rule[@ruleid='Other']/max", "x &amp; <y>");
    EXPECT_EQ(doc.GetText("//rule[@ruleid='Other']/max"), "x &amp; <y>");
    EXPECT_EQ(doc.XPathValue("count(//rule[@ruleid='Other']/max/node())"), "1");
    // SetText on an attribute path replaces that attribute's value.
    doc.SetText(nullptr, "//rule[@ruleid='Other']/@note", "attr");
    EXPECT_EQ(doc.GetText("//@note"), "attr");
    // The p element is in an unrelated namespace, so it is found by name attribute and its select
    // is rewritten from the integer.
    doc.SetSelectAttribute(nullptr, "/prefs/*[@name='p']", -3);
    EXPECT_EQ(doc.GetText("//@select"), "-3");
    EXPECT_EQ(GetAttributeText(doc.SelectNode(nullptr, "/prefs/*[@name='p']"), "select"), "-3");
}

// ParsePseudoAttributes reads a processing instruction's content as attributes on the root of a
// new document; an unterminated quote, or content that would close the element and add markup,
// yields nothing, as does a null node.
TEST_F(XmlDocTest, PseudoAttributes) {
    CXmlDoc doc = FromText("<?xml-stylesheet href=\"a.xsl\" type=\"text/xsl\"?>"
                           "<?bad href=\"a.xsl?><?inject a=\"1\"/><x?><r/>");
    std::optional<CXmlDoc> good =
        ParsePseudoAttributes(doc.SelectNode(nullptr, "/processing-instruction('xml-stylesheet')"));
    ASSERT_TRUE(good);
    EXPECT_EQ(GetAttributeText(good->GetRoot(), "href"), "a.xsl");
    EXPECT_EQ(GetAttributeText(good->GetRoot(), "type"), "text/xsl");
    EXPECT_EQ(GetAttributeText(good->GetRoot(), "media"), "");
    EXPECT_FALSE(ParsePseudoAttributes(doc.SelectNode(nullptr, "/processing-instruction('bad')")));
    EXPECT_FALSE(
        ParsePseudoAttributes(doc.SelectNode(nullptr, "/processing-instruction('inject')")));
    EXPECT_FALSE(ParsePseudoAttributes(nullptr));
}

// Compiled expressions are shared between threads and evicted when many
// distinct ones pass; results must stay right either way.
TEST_F(XmlDocTest, ExpressionsAreRightAcrossThreadsAndEviction) {
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&wrong, t] {
            CXmlDoc doc = FromText("<r><i id='f" + std::to_string(t) + "'/><i/></r>");
            for (int i = 0; i < 700; ++i) {
                const std::string fragment = "f" + std::to_string(i % 2 == 0 ? t : 1000 * t + i);
                const std::string expected = i % 2 == 0 ? fragment : "";
                if (doc.XPathValue("//@id[ . = '" + fragment + "' ]") != expected)
                    ++wrong;
                if (doc.XPathValue("count(//i)") != "2")
                    ++wrong;
                if (i % 50 == 0 && doc.XPathValue("name(current())") != "r")
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
