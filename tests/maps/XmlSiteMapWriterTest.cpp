// The XML site map: every document parses, and what the model holds reads
// back exactly, whatever characters it contains.
#include "maps/XmlSiteMapWriter.h"

#include "foundation/DateTime.h"
#include "foundation/Error.h"
#include "foundation/StackSpace.h"
#include "foundation/XmlDoc.h"
#include "harness/TempDir.h"
#include "site/model/TreePageStruct.h"
#include "site/model/TreeWebStruct.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Each test gets a model with write-back off, a page cap well above the 3001 pages the deepest
// test makes, and a started home page with status 200. Source supplies the writer with callbacks
// that return each page's title, its address and a thumbnails/ picture name.
class XmlSiteMapTest : public testing::Test {
public:
    XmlSiteMapTest() {
        // The XML library is set up before any document is written or loaded.
        InitXmlLibrary();
        world.prefs.SetWriteBack(false);
        world.prefs.MaxPageCount = 100000;
        home = world.Start("http://x.test/");
        home->SetStatus(200);
    }
    // A tree web structure is installed and built each time, so pages linked after construction
    // appear in the tree the writer walks.
    void BuildTree() {
        world.web.SetWebStruct(std::make_unique<CTreeWebStruct>(&world.web));
        world.web.BuildTree();
    }
    XmlSiteMapSource Source() {
        XmlSiteMapSource source;
        source.home = home;
        source.siteTitle = siteTitle;
        // Labels and addresses are passed unchanged, so any escaping in the file comes from the
        // writer alone.
        source.label = [](const CPage& page) { return std::string(page.GetTitle().View()); };
        source.address = [](const CPage& page) { return std::string(page.GetUrl().View()); };
        source.picture = [](const CPage& page, int) {
            return "thumbnails/" + page.GetPictureFileName();
        };
        return source;
    }
    // Writes and parses; the parse is the first check of every test.
    CXmlDoc Write(int flags) {
        BuildTree();
        const std::string path = dir.File("map.xml");
        WriteXmlSiteMap(path, flags, Source());
        CXmlDoc doc(true);
        EXPECT_NO_THROW(doc.Load(path));
        return doc;
    }
    // The XPath selects the named attribute of the page element whose pageid is the given id.
    std::string Attr(const CXmlDoc& doc, const std::string& page, const char* name) {
        return doc.GetText("//page[@pageid='" + page + "']/@" + name);
    }
    static std::string Id(const CPage* page) { return std::to_string(page->GetPageId()); }

    TempDir dir;
    ModelWorld world;
    CPage* home = nullptr;
    std::string siteTitle = "Site";
};

// Characters that are special in XML, tabs, newlines and multibyte UTF-8 in the site name, titles
// and address must read back unchanged, both with flags 0 and with kXmlAsciiOnly.
TEST_F(XmlSiteMapTest, TextReadsBackExactlyInBothEncodings) {
    const std::string markup = "A & B < C > D \" E ' F\tG\nH";
    const std::string foreign = "Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x97\xBA";
    siteTitle = markup + " " + foreign;
    home->SetTitle(markup);
    CPage* page = world.Link(home, "p.php?a=1&b='2' c");
    page->SetTitle(foreign);
    for (int flags : {0, int(kXmlAsciiOnly)}) {
        const CXmlDoc doc = Write(flags);
        EXPECT_EQ(doc.GetText("/sitemap/@name"), siteTitle) << flags;
        EXPECT_EQ(Attr(doc, Id(home), "title"), markup) << flags;
        EXPECT_EQ(Attr(doc, Id(page), "title"), foreign) << flags;
        // The address as it is: no HTML escaping under the XML escaping.
        EXPECT_EQ(Attr(doc, Id(page), "uri"), page->GetUrl().View()) << flags;
        // This confirms the address really holds an &, so the uri check above covers escaping.
        EXPECT_NE(page->GetUrl().View().find('&'), std::string_view::npos);
    }
    // Declared ASCII, the bytes are ASCII.
    Write(kXmlAsciiOnly);
    // With kXmlAsciiOnly every byte is below 0x80, so non-ASCII text can only be present as
    // character references.
    for (unsigned char c : ReadFileBytes(dir.File("map.xml")))
        ASSERT_LT(c, 0x80);
}

// Each invalid byte, whether the lone lead byte or the 0xFF, comes back as the same three-byte
// sequence, and the document still parses.
TEST_F(XmlSiteMapTest, BytesThatAreNoUtf8StillMakeAWellFormedDocument) {
    home->SetTitle("bad \xC3 byte \xFF end");
    const CXmlDoc doc = Write(0);
    EXPECT_EQ(Attr(doc, Id(home), "title"), "bad \xEF\xBF\xBD byte \xEF\xBF\xBD end");
}

// The 301 page is written with status 200, the 304 page keeps 304, and timemodified appears only
// where a modification time is set, as an ISO time with a +00:00 offset. offsite is checked for
// the other host only if that page is visible in the tree. mime-type and links-in appear only when
// asked for, and kXmlMimeType also adds a short type, here css.
TEST_F(XmlSiteMapTest, AttributesFollowThePage) {
    CPage* moved = world.Link(home, "moved.htm");
    moved->SetStatus(301);
    CPage* same = world.Link(home, "same.htm");
    same->SetStatus(304);
    same->GetHeaders().lastModified = UnixTimeToFileTime(1600000000);
    same->GetHeaders().SetContentType("text/css");
    CPage* other = world.Link(home, "http://elsewhere.test/");

    const CXmlDoc plain = Write(0);
    EXPECT_EQ(Attr(plain, Id(moved), "status"), "200");
    EXPECT_EQ(Attr(plain, Id(same), "status"), "304");
    EXPECT_EQ(Attr(plain, Id(same), "timemodified"), "2020-09-13T12:26:40+00:00");
    EXPECT_EQ(plain.SelectNode(nullptr, "//page[@pageid='" + Id(moved) + "']/@timemodified"),
              nullptr);
    EXPECT_EQ(Attr(plain, Id(home), "offsite"), "0");
    if (other && other->GetNode() && other->GetNode()->IsVisible()) {
        EXPECT_EQ(Attr(plain, Id(other), "offsite"), "1");
    }
    EXPECT_EQ(Attr(plain, Id(same), "thumbnail"), "thumbnails/" + same->GetPictureFileName());
    EXPECT_EQ(plain.SelectNode(nullptr, "//@mime-type"), nullptr);
    EXPECT_EQ(plain.SelectNode(nullptr, "//links-in"), nullptr);

    const CXmlDoc typed = Write(kXmlMimeType);
    EXPECT_EQ(Attr(typed, Id(same), "mime-type"), "text/css");
    EXPECT_EQ(Attr(typed, Id(same), "type"), "css");
}

// Of a.htm's two links, the fragment link to #top is left out and only the link to / remains,
// pointing at the home page. The home page's own incoming link, the start link, gets ref-pageid 0.
TEST_F(XmlSiteMapTest, LinksLeaveOutFragmentsAndNameMissingPagesZero) {
    CPage* a = world.Link(home, "a.htm");
    world.Link(a, "#top");
    world.Link(a, "/");
    const CXmlDoc doc = Write(kXmlLinks);
    const std::string at = "//page[@pageid='" + Id(a) + "']";
    EXPECT_EQ(doc.XPathInt64("count(" + at + "/links-out/link)"), 1);
    EXPECT_EQ(doc.GetText(at + "/links-out/link/@target-pageid"), Id(home));
    EXPECT_EQ(doc.GetText(at + "/links-in/link/@ref-pageid"), Id(home));
    // The start link has no source page.
    EXPECT_EQ(doc.GetText("//page[@pageid='" + Id(home) + "']/links-in/link/@ref-pageid"), "0");
}

// With kXmlPreviewPages, page 500 stays while 501 is dropped together with its child 7.
// kXmlHeadOnly writes no page elements but keeps the 39-byte UTF-8 declaration. A null home page
// gives a sitemap with an empty name and no pages.
TEST_F(XmlSiteMapTest, PreviewAndHeadOnlyLeavePagesOut) {
    CPage* kept = world.Link(home, "kept.htm");
    kept->SetPageId(500);
    CPage* cut = world.Link(home, "cut.htm");
    cut->SetPageId(501);
    CPage* below = world.Link(cut, "below.htm");
    below->SetPageId(7);

    const CXmlDoc preview = Write(kXmlPreviewPages);
    EXPECT_NE(preview.SelectNode(nullptr, "//page[@pageid='500']"), nullptr);
    EXPECT_EQ(preview.SelectNode(nullptr, "//page[@pageid='501']"), nullptr);
    EXPECT_EQ(preview.SelectNode(nullptr, "//page[@pageid='7']"), nullptr) << "with its subtree";

    const CXmlDoc head = Write(kXmlHeadOnly);
    EXPECT_EQ(head.SelectNode(nullptr, "//page"), nullptr);
    EXPECT_EQ(ReadFileBytes(dir.File("map.xml")).substr(0, 39),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

    home = nullptr; // an empty web
    siteTitle.clear();
    const CXmlDoc empty = Write(0);
    EXPECT_EQ(empty.GetText("/sitemap/@name"), "");
    EXPECT_EQ(empty.SelectNode(nullptr, "//page"), nullptr);
}

TEST_F(XmlSiteMapTest, ATreeTooDeepIsCutNotBroken) {
    std::vector<CPage*> chain{home};
    for (int i = 0; i < 3000; ++i)
        chain.push_back(world.Link(home, "d" + std::to_string(i) + ".htm"));
    BuildTree();
    // Each page the only child of the one before.
    for (std::size_t i = 2; i < chain.size(); ++i)
        CTreePageStruct::InsertChild(chain[i]->GetNode(), nullptr, chain[i - 1]->GetNode());
    const std::string path = dir.File("deep.xml");
    // Stacks from just above what the guard keeps free, doubling the rest:
    // frame sizes differ between builds, so one of them cuts the chain by
    // the stack, not by the depth limit, wherever the test runs.
    bool cutByTheStack = false;
    // At most six sizes are tried (16 K to 512 K), and the loop stops at the first size whose
    // output is cut by the stack.
    for (std::size_t room = 16 * 1024; room <= 512 * 1024 && !cutByTheStack; room *= 2) {
        std::exception_ptr error;
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        // The thread gets the stack space the writer's guard keeps free, plus room for the
        // recursion.
        pthread_attr_setstacksize(&attributes, kStackSpaceNeeded + room);
        // pthread_create passes a single void*, so the test, the path and the error slot travel
        // together in one struct, and the captureless lambda converts to the needed function
        // pointer.
        struct Job {
            XmlSiteMapTest* test;
            std::string path;
            std::exception_ptr* error;
        } job{this, path, &error};
        pthread_t thread;
        ASSERT_EQ(pthread_create(
                      &thread, &attributes,
                      [](void* arg) -> void* {
                          auto* j = static_cast<Job*>(arg);
                          // An exception must not leave the thread function, so it is stored in
                          // error and checked after the join.
                          try {
                              WriteXmlSiteMap(j->path, 0, j->test->Source());
                          } catch (...) {
                              *j->error = std::current_exception();
                          }
                          return nullptr;
                      },
                      &job),
                  0);
        pthread_join(thread, nullptr);
        pthread_attr_destroy(&attributes);
        // At every stack size the writer returns normally, and the file must still parse.
        ASSERT_FALSE(error) << room;
        CXmlDoc doc;
        ASSERT_NO_THROW(doc.Load(path)) << room;
        const int64_t pages = doc.XPathInt64("count(//page)");
        EXPECT_LE(pages, 251) << room;
        // More than 10 but fewer than 250 pages means the cut came from the stack, not from the
        // depth limit, which allows at most 251.
        cutByTheStack = pages > 10 && pages < 250;
    }
    EXPECT_TRUE(cutByTheStack);
}

// The folder missing does not exist, so the file cannot be created; the writer throws CWriteError,
// which carries the path it tried to write.
TEST_F(XmlSiteMapTest, AFileThatCannotBeMadeIsAWriteError) {
    BuildTree();
    const std::string path = dir.File("missing/map.xml");
    try {
        WriteXmlSiteMap(path, 0, Source());
        FAIL() << "no error";
    } catch (const CWriteError& error) {
        EXPECT_EQ(error.GetFileName(), path);
    }
}

} // namespace
