/*
 * Tests turning a source document into text or a file through an XSLT stylesheet held in a
 * CXmlDoc. Stylesheets are built from kXslOpen plus extra root attributes and a body, and
 * SetXslNamespace lets later XPath edits reach their xsl elements. The tests cover parameters
 * passed by rewriting a select attribute, the retry with UTF-8 when an output encoding cannot be
 * written, file output that leaves the earlier file intact on failure, and a transform that cannot
 * write files, run scripts or read remote or device documents.
 */
#include "foundation/Error.h"
#include "foundation/XmlDoc.h"
#include "harness/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

constexpr char kXslOpen[] = "<xsl:stylesheet version='1.0' "
                            "xmlns:xsl='http://www.w3.org/1999/XSL/Transform'";

class XmlDocTransformTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitXmlLibrary(); }

    // Wraps the body in the stylesheet root with any extra root attributes, then binds xsl so that
    // SetSelectAttribute and GetText can address the sheet's own elements.
    static CXmlDoc Stylesheet(const std::string& attributes, const std::string& body) {
        CXmlDoc doc;
        doc.LoadXml(kXslOpen + attributes + ">" + body + "</xsl:stylesheet>");
        doc.SetXslNamespace();
        return doc;
    }
    static CXmlDoc Source(std::string_view text) {
        CXmlDoc doc;
        doc.LoadXml(text);
        return doc;
    }
    // Names are sorted so that the comparison does not depend on directory order.
    std::vector<std::string> FilesInDir() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    // Two pages whose titles come from character references, so the output shows the encoding
    // used.
    CXmlDoc source = Source("<site><page title='Caf&#233;'/><page title='&#x2615;'/></site>");
};

TEST_F(XmlDocTransformTest, TransformsToTextWithParametersAndVendorNodeSets) {
    CXmlDoc sheet = Stylesheet(" xmlns:msxsl='urn:schemas-microsoft-com:xslt'",
                               "<xsl:output method='text'/><xsl:param name='depth' select='0'/>"
                               "<xsl:variable name='v'><i>a</i><i>b</i></xsl:variable>"
                               "<xsl:template match='/'>"
                               "<xsl:for-each select='//page'>[<xsl:value-of select='@title'/>]"
                               "</xsl:for-each><xsl:value-of select='$depth'/>"
                               "<xsl:value-of select='count(msxsl:node-set($v)/i)'/>"
                               "</xsl:template>");
    // How map styles pass their settings: rewrite the parameter's select.
    sheet.SetSelectAttribute(nullptr, "/xsl:stylesheet/xsl:param[@name='depth']", 7);
    // The 7 comes from the rewritten parameter and the 2 from counting the two i elements that the
    // vendor node-set function turns into a node set.
    EXPECT_EQ(CXmlDoc::TransformToString(sheet, source), "[Caf\xC3\xA9][\xE2\x98\x95]72");
}

TEST_F(XmlDocTransformTest, UnwritableOutputEncodingIsRetriedAsUtf8) {
    CXmlDoc sheet = Stylesheet("", "<xsl:output method='text' encoding='x-no-such-encoding'/>"
                                   "<xsl:template match='/'>\xC3\xA9</xsl:template>");
    // An unknown output encoding is retried as UTF-8, and the sheet itself is rewritten to say so.
    EXPECT_EQ(CXmlDoc::TransformToString(sheet, source), "\xC3\xA9");
    EXPECT_EQ(sheet.GetText("/xsl:stylesheet/xsl:output/@encoding"), "UTF-8");
}

TEST_F(XmlDocTransformTest, FailedTransformKeepsTheEarlierFileAndLeavesNoTemporary) {
    const std::string path = dir.File("map.htm");
    CXmlDoc good =
        Stylesheet("", "<xsl:output method='html' encoding='ISO-8859-1'/>"
                       "<xsl:template match='/'><p><xsl:value-of select='//page/@title'/>"
                       "</p></xsl:template>");
    // HTML output in ISO-8859-1 writes the accented letter as one byte, followed by a newline.
    CXmlDoc::TransformToFile(path, good, source);
    const std::string first = ReadFileBytes(path);
    EXPECT_EQ(first, "<p>Caf\xE9</p>\n");

    CXmlDoc failing =
        Stylesheet("", "<xsl:output encoding='ISO-8859-1'/><xsl:template match='/'>"
                       "<xsl:message terminate='yes'>stop</xsl:message></xsl:template>");
    try {
        // A terminating message fails the transform as a CXslTransformError; the earlier file must
        // keep its bytes and no temporary file may stay in the folder.
        CXmlDoc::TransformToFile(path, failing, source);
        FAIL() << "a terminated transform succeeded";
    } catch (const CXslTransformError& e) {
        EXPECT_EQ(e.GetCode(), 0x80004005u);
    }
    EXPECT_EQ(ReadFileBytes(path), first);
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"map.htm"});

    try {
        // A missing folder is a CWriteError with code 2 naming the requested path.
        CXmlDoc::TransformToFile(dir.File("no/such/folder.htm"), good, source);
        FAIL() << "wrote into a missing folder";
    } catch (const CWriteError& e) {
        EXPECT_EQ(e.GetCode(), 2u);
        EXPECT_EQ(e.GetFileName(), dir.File("no/such/folder.htm"));
    }
}

// Stylesheets are outside input: they may read local files but never
// write any, and script blocks are not run.
TEST_F(XmlDocTransformTest, StylesheetsCannotWriteFilesOrRunScripts) {
    const std::string target = dir.File("written.txt");
    struct Case {
        const char* name;
        std::string attributes;
        std::string body;
    } cases[] = {
        {"exsl:document", " xmlns:exsl='http://exslt.org/common' extension-element-prefixes='exsl'",
         "<xsl:template match='/'><exsl:document href='" + target +
             "'>x</exsl:document></xsl:template>"},
        {"xsl:document", " version='1.1'",
         "<xsl:template match='/'><xsl:document href='" + target +
             "'>x</xsl:document></xsl:template>"},
        {"script", " xmlns:msxsl='urn:schemas-microsoft-com:xslt' xmlns:u='urn:u'",
         "<msxsl:script language='JScript' implements-prefix='u'>function f(){return 1;}"
         "</msxsl:script><xsl:template match='/'><xsl:value-of select='u:f()'/></xsl:template>"},
    };
    for (Case& c : cases) {
        // The version attribute is part of kXslOpen; a second one replaces it.
        std::string attributes = c.attributes;
        CXmlDoc sheet;
        std::string text = kXslOpen;
        // 13 is the length of version='1.0', replaced in place so that the root does not carry two
        // version attributes.
        if (attributes.find("version") != std::string::npos)
            text.replace(text.find("version='1.0'"), 13, "version='1.1'");
        else
            text += attributes;
        sheet.LoadXml(text + ">" + c.body + "</xsl:stylesheet>");
        // Each case must fail the transform, and the target file must not exist afterwards.
        EXPECT_THROW(CXmlDoc::TransformToString(sheet, source), CXslTransformError) << c.name;
        EXPECT_FALSE(std::filesystem::exists(target)) << c.name;
    }
}

TEST_F(XmlDocTransformTest, ImportsAndDocumentReadLocalFilesOnly) {
    // A blank in the folder: references reach the loader escaped.
    const std::filesystem::path folder = dir.Path() / "style dir";
    std::filesystem::create_directory(folder);
    auto write = [&folder](const char* name, const std::string& text) {
        std::ofstream(folder / name) << text;
        return (folder / name).string();
    };
    write("part.xsl", std::string(kXslOpen) +
                          "><xsl:template match='page'>(<xsl:value-of select='@title'/>)"
                          "</xsl:template></xsl:stylesheet>");
    // The external entity in data.xml must not be expanded, so the string value of d is empty
    // while its attribute is still read.
    write("data.xml", "<!DOCTYPE d [<!ENTITY x SYSTEM 'part.xsl'>]><d v='local'>&x;</d>");
    const std::string main =
        write("main.xsl", std::string(kXslOpen) +
                              "><xsl:import href='part.xsl'/><xsl:output method='text'/>"
                              "<xsl:template match='/'><xsl:apply-templates select='//page'/>"
                              "<xsl:value-of select=\"document('data.xml')/d/@v\"/>|"
                              "<xsl:value-of select=\"string(document('data.xml')/d)\"/>|"
                              "</xsl:template></xsl:stylesheet>");
    CXmlDoc sheet;
    sheet.Load(main);
    sheet.SetXslNamespace();
    // The import and document() resolve against the main sheet's folder despite the blank in its
    // name; the trailing || shows the entity stayed empty.
    EXPECT_EQ(CXmlDoc::TransformToString(sheet, source), "(Caf\xC3\xA9)(\xE2\x98\x95)local||");

    CXmlDoc remote = Stylesheet("", "<xsl:template match='/'>"
                                    "<xsl:copy-of select=\"document('http://127.0.0.1:9/x.xml')\"/>"
                                    "</xsl:template>");
    // A remote document is refused and fails the transform.
    EXPECT_THROW(CXmlDoc::TransformToString(remote, source), CXslTransformError);
    // A device would never end.
    CXmlDoc device = Stylesheet("", "<xsl:output method='text'/><xsl:template match='/'>"
                                    "<xsl:value-of select=\"count(document('/dev/zero'))\"/>"
                                    "</xsl:template>");
    // Reading a device yields an empty node set, so the count is 0 instead of a read that never
    // ends.
    EXPECT_EQ(CXmlDoc::TransformToString(device, source), "0");
}

} // namespace
