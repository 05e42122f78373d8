/*
 * Tests saving and reopening the site model. BuildRichModel fills a crawl with every kind of data
 * the model stores, and the round-trip test then checks three things: the reread model describes
 * the same, keeps its invariants, and saves back to identical bytes. Other tests save a live model
 * that was briefly damaged (a tree cycle, a doubled in-link, a node naming another page) and check
 * the reader rebuilds a sound model. LegacyTest lays out older class versions by hand with
 * SiteFileBuilder and StreamBody, adding each field only for the versions that carry it, and
 * checks where every field lands. SetUp registers the model classes that every OpenModelFile call
 * uses.
 */
#include "foundation/Error.h"
#include "site/model/ModelInvariants.h"
#include "site/model/TreePageStruct.h"
#include "site/model/TreeWebStruct.h"
#include "support/ModelFile.h"
#include "support/ModelWorld.h"
#include "support/SiteFileBuilder.h"

#include <gtest/gtest.h>

namespace {

// Pixel values depend on the 6x4 block position plus the seed, taken mod 217 so each one indexes
// the 217-entry colour table. For example, seed 3 at x=13, y=9 gives 13/6 + 9/4 + 3 = 7. Different
// seeds give different images, so a swapped picture fails the comparison.
QImage TestPicture(int seed) {
    QImage image(60, 44, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int i = 0; i < 217; ++i)
        colours.push_back(qRgb(i, 255 - i, (i * 7) & 0xFF));
    image.setColorTable(colours);
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 60; ++x)
            image.scanLine(y)[x] = uchar((x / 6 + y / 4 + seed) % 217);
    return image;
}

class ModelStreamTest : public ::testing::Test {
protected:
    // Registration must come before any open, because the reader looks up each stored class in
    // this registry.
    void SetUp() override { RegisterModelTestClasses(classes); }

    // A crawl with every kind of thing the model stores.
    void BuildRichModel() {
        CWeb& web = world.web;
        world.prefs.BlockedUrlList.SetEntries({"*/private/*"});
        home = world.Start("http://www.example.com/");
        home->SetStatus(200);
        home->SetTitle("Example - Home");
        // Every header field is set to a value other than its default, including the 64-bit times,
        // the flags, a cookie and an extra header, so that the byte comparison of the round trip
        // covers them all.
        CPageHeaders& h = home->GetHeaders();
        h.SetContentType("text/html; charset=utf-8");
        h.etag.Assign("\"abc\"");
        h.contentLength = 1234;
        h.bytesReceived = 1200;
        h.downloadTime = 35;
        h.lastModified = 133000000000000000ull;
        h.expires = 133100000000000000ull;
        h.location.Assign("http://www.example.com/");
        h.redirectStatus = 301;
        h.flags = kHeaderCaseInsensitive | kHeaderIbmServer;
        h.AddCookie(" id=1; path=/");
        h.otherHeaders[CInternString("Server")] = CInternString(" test/1.0");

        a = world.Link(home, "a.htm");
        b = world.Link(home, "b.htm");
        world.Link(a, "b.htm");
        world.Link(a, "f.htm", kLinkFrame);
        // Built directly and passed to walk.AddLink so that the no-map flag and the source
        // position are set before the link joins the model.
        auto nomap = std::make_unique<CLink>(kLinkAnchor, "n.htm", home);
        nomap->SetFlag(kLinkNoMap, true);
        nomap->SetSourcePosition(12, 34);
        world.walk.AddLink(*home, std::move(nomap));
        // An off-site link and a mailto link, so links that lead to no page of the main site are
        // stored too.
        world.Link(home, "http://other.example.org/x");
        world.Link(home, "mailto:me@example.com");
        a->SetStatus(404);
        b->SetStatus(200);
        b->SetTitle("Bee");
        b->SetDocType("<!DOCTYPE html>");
        b->SetExpectedType("text/html");
        b->SetPicture(TestPicture(3), PicState::Held);
        b->SetPictureIndexValue(2);
        // The round-trip test expects readB.GetStatus() to be -1, so a negative status has to
        // survive the stream with its sign.
        b->GetHeaders().status = -1;
        a->OnRedirect("http://www.example.com/a/");

        ruleOne.name = "R1";
        ruleTwo.name = "R2";
        // One CIssue is reused: b's first entry keeps R1 and the home referrer, the second gets R2
        // and no referrer, and a gets R1 again, so one rule is named from two pages.
        CIssue issue;
        issue.SetRule(&ruleOne);
        issue.SetReferrer(home->GetOwnLink());
        issue.GetPositions() = {{1, 2}, {3, 4}};
        issue.GetTexts() = {"first", "second"};
        b->GetIssues().push_back(issue);
        issue.SetRule(&ruleTwo);
        issue.SetReferrer(nullptr);
        b->GetIssues().push_back(issue);
        CIssue bare;
        bare.SetRule(&ruleOne); // the same rule again
        a->GetIssues().push_back(bare);
        a->GetIssues().push_back(CIssue()); // no rule at all

        // The main site gets a robots pattern and a base link, which are not pages.
        CSite& main = *web.GetMainSite();
        main.AddRobotsRule(
            std::make_unique<CLink>(kLinkPattern, "http://www.example.com/hidden*", nullptr));
        main.SetBaseLink(std::make_unique<CLink>(kLinkAnchor, "http://www.example.com/", nullptr));
        web.SetWebStruct(std::make_unique<CTreeWebStruct>(&web));
        // A fatal assertion here returns from this helper only, so the calling test keeps running
        // on a model that failed its invariants.
        ASSERT_TRUE(CheckModelInvariants(web).empty());
    }

    // Registry passed to every OpenModelFile call.
    CPersistentClasses classes;
    ModelWorld world;
    // The rules live in the fixture so the rule pointers held by issues stay valid for the whole
    // test.
    CTestRule ruleOne;
    CTestRule ruleTwo;
    // Pages owned by world.web; they stay null until BuildRichModel or a test sets them.
    CPage* home = nullptr;
    CPage* a = nullptr;
    CPage* b = nullptr;
};

TEST_F(ModelStreamTest, ReadThenWriteGivesTheSameFile) {
    BuildRichModel();
    const std::vector<uint8_t> first = SaveModelBytes(world.web);
    CWeb opened;
    OpenModelFile(classes, first, opened);
    EXPECT_EQ(DescribeModel(opened), DescribeModel(world.web));
    EXPECT_TRUE(CheckModelInvariants(opened).empty());
    // Equal bytes on the second save show that the read kept every field that the writer emits, in
    // the same order.
    EXPECT_EQ(SaveModelBytes(opened), first);

    // What was read is whole: pixels, signed statuses, shared rules.
    const CPage& readB = *opened.GetMainSite()->GetPages()[2];
    // Index 1 is a and index 2 is b: the pages come back in the order they were added, with home
    // first.
    EXPECT_EQ(readB.GetPicture(), TestPicture(3));
    EXPECT_EQ(readB.GetStatus(), -1);
    EXPECT_TRUE(readB.IsKeptInMapFolder());
    const CPage& readA = *opened.GetMainSite()->GetPages()[1];
    // Both issues name R1, so this pointer equality holds only if the reader makes one rule object
    // for both references.
    EXPECT_EQ(readB.GetIssues()[0].GetRule<CTestRule>(), readA.GetIssues()[0].GetRule<CTestRule>());
    // The issue pushed with no rule reads back with a null rule.
    EXPECT_EQ(readA.GetIssues()[1].GetRule<CTestRule>(), nullptr);
    // The site name is the start URL given to world.Start.
    EXPECT_EQ(opened.GetSiteSettings()->GetSiteName(), "http://www.example.com/");
}

TEST_F(ModelStreamTest, TheLetterCaseOfASiteSurvivesSaveAndOpen) {
    home = world.Start("http://www.example.com/");
    home->GetHeaders().flags = 0; // the server compares letter case (Apache)
    // The main site is marked case-sensitive explicitly, so the test does not rely on the header
    // flags alone.
    world.web.SetCaseInsensitive(*world.web.GetMainSite(), false);
    CPage* about = world.Link(home, "/About.htm");
    ASSERT_TRUE(about);

    CWeb opened;
    OpenModelFile(classes, SaveModelBytes(world.web), opened);
    CGlobalInstall<CWeb> install(g_theWeb, opened);
    CPage* readHome = opened.GetMainSite()->GetHomePage();
    EXPECT_FALSE(opened.GetMainSite()->IsCaseInsensitive());

    // An update finds the page again instead of making a second one.
    CWebWalk update(opened, nullptr);
    // The walk over the read model is prepared with recheck mode, registered own links and fresh
    // counts before links are added to it.
    update.SetTraverseKind(kKindRecheck);
    opened.RegisterOwnLinks();
    opened.RecountPagesAndLinks();
    update.AddLink(*readHome, std::make_unique<CLink>(kLinkAnchor, "/About.htm", readHome));
    // Still two pages (home and About.htm): adding "/About.htm" matched the page that was read.
    EXPECT_EQ(opened.CountPages(), 2);
    // "/ABOUT.htm" differs only in letter case. On a case-sensitive site it stays a URL of its own
    // with its capitals kept, rather than matching About.htm.
    EXPECT_EQ(
        update.AddLink(*readHome, std::make_unique<CLink>(kLinkAnchor, "/ABOUT.htm", readHome))
            ->GetUrl()
            .View(),
        "http://www.example.com/ABOUT.htm");
}

TEST_F(ModelStreamTest, ADamagedTreeIsBuiltAgain) {
    BuildRichModel();
    // A cycle: the home page under its own child.
    CTreePageStruct::InsertChild(home->GetNode(), nullptr, a->GetNode());
    // The bytes are taken while the cycle exists; the Unlink on the next line restores the live
    // model for the second save further down.
    const std::vector<uint8_t> cyclic = SaveModelBytes(world.web);
    CTreePageStruct::Unlink(home->GetNode());

    CWeb opened;
    OpenModelFile(classes, cyclic, opened);
    EXPECT_TRUE(CheckModelInvariants(opened).empty());
    const CPage* readHome = opened.GetMainSite()->GetHomePage();
    // After the open, home is the root again: it has no parent but is still in the tree, so the
    // reader rebuilt the tree instead of keeping the cycle.
    EXPECT_EQ(readHome->GetNode()->GetParent(), nullptr);
    EXPECT_TRUE(readHome->GetNode()->IsInTree());

    // A node that names another page.
    a->SetNode(std::make_unique<CTreePageStruct>(b));
    CWeb second;
    OpenModelFile(classes, SaveModelBytes(world.web), second);
    EXPECT_TRUE(CheckModelInvariants(second).empty());
    // After the rebuild, each page's node points back to that page.
    second.ForEachPage([](CPage& page) { EXPECT_EQ(page.GetNode()->GetPage(), &page); });
}

TEST_F(ModelStreamTest, AnInLinkListedTwiceIsKeptOnce) {
    home = world.Start("http://www.example.com/");
    a = world.Link(home, "a.htm");
    CLink* toA = home->GetOutLinks().front().get();
    a->AddInLink(toA); // a damaged file lists it twice
    // Saved while the in-link is listed twice; removing it afterwards puts the live model back.
    const std::vector<uint8_t> bytes = SaveModelBytes(world.web);
    a->RemoveInLink(toA);

    CWeb opened;
    OpenModelFile(classes, bytes, opened);
    CGlobalInstall<CWeb> install(g_theWeb, opened);
    EXPECT_TRUE(CheckModelInvariants(opened).empty());
    CPage* readHome = opened.GetMainSite()->GetHomePage();
    CPage* readA = opened.GetMainSite()->GetPages()[1].get();
    // The reader keeps the repeated in-link only once.
    ASSERT_EQ(readA->GetInLinks().size(), 1u);
    // Removing the link leaves nothing behind that names it.
    readHome->RemoveLink(readHome->GetOutLinks().front().get());
    EXPECT_TRUE(readA->GetInLinks().empty());
}

// Until the map's thumbnails folder holds them, read pictures are the only
// copies: none is dropped at read time, however many there are.
TEST_F(ModelStreamTest, ManyPicturesReadStayHeld) {
    home = world.Start("http://www.example.com/");
    // The page limit is raised above the 302 pages made here.
    world.prefs.MaxPageCount = 400;
    home->SetPicture(TestPicture(0), PicState::Held);
    for (int i = 0; i < 301; ++i)
        world.Link(home, "p" + std::to_string(i) + ".htm")
            ->SetPicture(TestPicture(i), PicState::Held);
    CWeb opened;
    OpenModelFile(classes, SaveModelBytes(world.web), opened);
    const auto& pages = opened.GetMainSite()->GetPages();
    // Index 300 is p299 and index 301 is p300, the last one linked; 302 held pictures are home
    // plus the 301 linked pages.
    EXPECT_EQ(pages[300]->GetPicState(), PicState::Held);
    EXPECT_FALSE(pages[301]->GetPicture().isNull());
    EXPECT_EQ(opened.GetHeldPictureCount(), 302);
}

// Files of older program versions, laid out by hand.
struct Legacy {
    // The class versions default to the newest layouts BuildLegacy writes; each test lowers one of
    // them.
    uint16_t web = 4, site = 5, page = 11, link = 4, headers = 5;
    // Written into the built file at offset 24. Build 175 changes where cookies are stored.
    uint32_t build = 1;
    int status = 200;        // a status code in page version 1
    uint8_t doNotFollow = 0; // the page's flag-2 byte
    uint8_t blocked = 0;
    // The page-id counter, stored in the site from version 5.
    int counter = 1;
    // The page id, stored in the page from version 7.
    int pageId = 1;
    std::vector<std::string> cookies{"c=1"};
};

// Fields are appended only from the version that carries them: the no-map byte from 2, an alias
// from 3 and the line/column pair 7, 9 from 4. LinkSiteAndWebVersions checks exactly these.
StreamBody LinkBody(uint16_t v, uint32_t target, int type, const char* url) {
    StreamBody body;
    body.Ref(0)
        .Ref(0)
        .Ref(target)
        .U16(uint16_t(type))
        .U16(1)
        .U16(1)
        .U32(0)
        .U8(1)
        .Str(url)
        .Str(url)
        .U8('/');
    if (v >= 2)
        body.U8(1); // nomap
    if (v >= 3)
        body.Str("http://www.example.com/alias/");
    if (v >= 4)
        body.Pair(7, 9);
    return body;
}

void AddHeaderFields(StreamBody& body, uint16_t v, const Legacy& o, bool withCookies) {
    // The status is written as 16 bits, whatever the page version.
    body.U16(uint16_t(o.status)).U32(99).U64(11).U64(22);
    for (const char* text : {"http://www.example.com/", "text/html", "utf-8", "OK", "\"e\""})
        body.Str(text);
    body.U8(0).U8(0).U32(5);
    // Cookies are written only when the caller says that layout had them (headers version 2 or
    // later, or build 175).
    if (withCookies) {
        body.U32(uint32_t(o.cookies.size()));
        for (const auto& c : o.cookies)
            body.Str(c);
    }
    // Version 3 adds a flag byte, version 4 adds redirect status 302 and one extra header, and
    // version 5 adds 98 bytes received. These are the columns HeaderVersions checks.
    if (v >= 3)
        body.U8(1);
    if (v >= 4)
        body.U16(302).U32(1).Str("Server").Str(" x");
    if (v >= 5)
        body.U32(98);
}

// Object indices follow the order of Add: 1 root tag, 2 web, 3 site, 4 start link, 5 page, 6 own
// link, 7 base link and, from page version 9, 8 headers. Each Ref below names one of these, for
// example the web's Ref(3) names the site and a link target of 5 names the page.
std::vector<uint8_t> BuildLegacy(const Legacy& o) {
    SiteFileBuilder file;
    file.Add(kTestMapRootTag, 3, StreamBody());
    StreamBody web;
    web.U32(1).Ref(3).U32(7).U16(2).Ref(3).Ref(0);
    if (o.web > 1)
        web.U32(0);
    file.Add(FourCC("CWeb"), o.web, web);
    StreamBody site;
    site.Ref(0).Ref(4).Ref(5).U32(1).Ref(5).U32(0);
    if (o.site >= 2)
        site.U8(o.blocked);
    if (o.site >= 4)
        site.Ref(0);
    if (o.site >= 5)
        site.U32(uint32_t(o.counter));
    file.Add(FourCC("Site"), o.site, site);
    file.Add(FourCC("Link"), o.link, LinkBody(o.link, 5, kLinkAnchor, "http://www.example.com/"));
    StreamBody page;
    page.U32(1).Ref(4).U32(0).Ref(0).Ref(3).Ref(6).Ref(7);
    page.U8(0)
        .U8(o.doNotFollow)
        .U8(1)
        .U32(1)
        .U16(uint16_t(o.status))
        .U32(0)
        .Str("Title")
        .Str("Shown");
    if (o.page >= 3)
        page.Str("Status text");
    // Two words appear only in version 4. FlagsIdsAndTextsByVersion expects a version-4 page to
    // have lastModified 0 and no kPageChanged flag.
    if (o.page == 4)
        page.U32(0xDEAD).U32(0xBEEF);
    if (o.page >= 5)
        page.U64(111).U64(222).U8(1);
    // The picture index, read back as 3.
    if (o.page >= 6)
        page.U32(3);
    if (o.page >= 7)
        page.U32(uint32_t(o.pageId));
    if (o.page >= 8) {
        page.U8(1).Str("<!DOCTYPE x>");
        // A version-8 page holds its header fields inline, with cookies only for build 175. From
        // version 9 it refers to a separate headers object at index 8, added further down.
        if (o.page == 8)
            AddHeaderFields(page, 1, o, o.build == 175);
        else
            page.Ref(8);
        page.U32(0);
    }
    if (o.page >= 10)
        page.Str("text/css");
    if (o.page >= 11)
        page.U32(1).Str("robots").Str("noindex");
    file.Add(FourCC("Page"), o.page, page);
    file.Add(FourCC("Link"), o.link, LinkBody(o.link, 5, kLinkOwn, "http://www.example.com/"));
    file.Add(FourCC("Link"), o.link, LinkBody(o.link, 0, kLinkBase, "http://www.example.com/"));
    if (o.page >= 9) {
        StreamBody headers;
        // The headers object carries cookies from headers version 2, or from build 175 at any
        // version.
        AddHeaderFields(headers, o.headers, o, o.headers >= 2 || o.build == 175);
        file.Add(FourCC("PHdr"), o.headers, headers);
    }
    FinishTestMapRoot(file, 2);
    std::vector<uint8_t> bytes = file.Build();
    // The build number is patched into the file header after Build, because SiteFileBuilder writes
    // its own value there.
    PutU32(bytes, 24, o.build);
    return bytes;
}

class LegacyTest : public ModelStreamTest {
protected:
    // Each call replaces opened, so a reference returned by an earlier Open dangles once Open is
    // called again. Each test uses a reference only before its next Open.
    const CPage& Open(const Legacy& o) {
        opened = std::make_unique<CWeb>();
        OpenModelFile(classes, BuildLegacy(o), *opened);
        EXPECT_TRUE(CheckModelInvariants(*opened).empty());
        return *opened->GetMainSite()->GetHomePage();
    }
    std::unique_ptr<CWeb> opened;
};

// Before version 2, the stored value is a code that maps to a status: 1 and 9 read as 404, 3 as
// 1002, 0 as 1000, and 4 as 200 with an empty text. From version 2 it is the status itself. The
// text is "Shown" before version 3, "Status text" from 3, and from version 9 "OK", taken from the
// headers object.
TEST_F(LegacyTest, PageVersions) {
    const struct {
        uint16_t version;
        int storedStatus;
        int status;
        const char* statusText;
    } cases[] = {
        {1, 1, 404, "Shown"},         {1, 3, 1002, "Shown"},
        {1, 0, 1000, "Shown"},        {1, 4, 200, ""},
        {1, 9, 404, "Shown"},         {2, 404, 404, "Shown"},
        {3, 404, 404, "Status text"}, {4, 200, 200, "Status text"},
        {7, -1, -1, "Status text"},   {9, 301, 301, "OK"},
    };
    for (const auto& c : cases) {
        Legacy o;
        o.page = c.version;
        o.status = c.storedStatus;
        const CPage& page = Open(o);
        EXPECT_EQ(page.GetStatus(), c.status) << c.version << " " << c.storedStatus;
        EXPECT_EQ(page.GetStoredStatusText().View(), c.statusText)
            << c.version << " " << c.storedStatus;
        EXPECT_EQ(page.GetTitle().View(), "Title");
    }
}

TEST_F(LegacyTest, FlagsIdsAndTextsByVersion) {
    Legacy o;
    o.page = 7;
    o.doNotFollow = 1; // before version 8 one byte meant "do not follow"
    o.counter = 1;
    o.pageId = 40;
    const CPage& seven = Open(o);
    // The do-not-follow byte clears both the link-collecting and child-placing flags.
    EXPECT_FALSE(seven.HasFlag(kPageCollectLinks));
    EXPECT_FALSE(seven.HasFlag(kPagePlacesChildren));
    EXPECT_TRUE(seven.HasFlag(kPageChanged));
    EXPECT_EQ(seven.GetPageId(), 40);
    EXPECT_EQ(seven.GetPictureIndex(), 3);
    // Ids keep thumbnail files apart: the counter goes past every id read.
    EXPECT_EQ(opened->GetMainSite()->NextPageId(), 41);

    o.page = 6;
    o.doNotFollow = 0;
    const CPage& six = Open(o);
    EXPECT_TRUE(six.HasFlag(kPageCollectLinks));
    EXPECT_TRUE(six.HasFlag(kPagePlacesChildren));
    // Version 6 stores no id, so the page is given one from the site counter.
    EXPECT_EQ(six.GetPageId(), 2); // numbered from the counter

    o.page = 4;
    const CPage& four = Open(o);
    // Version 4 has neither the changed flag nor a modification time.
    EXPECT_FALSE(four.HasFlag(kPageChanged));
    EXPECT_EQ(four.GetHeaders().lastModified, 0u);

    o.page = 11;
    const CPage& eleven = Open(o);
    EXPECT_EQ(eleven.GetExpectedType().View(), "text/css");
    EXPECT_EQ(eleven.GetDocType().View(), "<!DOCTYPE x>");
    ASSERT_EQ(eleven.GetMeta().size(), 1u);
    EXPECT_EQ(eleven.GetMeta().begin()->second.View(), "noindex");

    // A check text held and dropped beside them leaves them as they were.
    CPage& checked = *opened->GetMainSite()->GetHomePage();
    // Check text and its time are set and dropped on a page whose meta entry came from the file.
    checked.SetCheckText("<x/>", 5);
    EXPECT_EQ(checked.GetCheckText(), "<x/>");
    EXPECT_EQ(checked.GetCheckTextTime(), 5u);
    checked.DropCheckText();
    EXPECT_EQ(checked.GetCheckText(), "");
    EXPECT_EQ(checked.GetCheckTextTime(), 0u);
    ASSERT_EQ(checked.GetMeta().size(), 1u);
    EXPECT_EQ(checked.GetMeta().begin()->second.View(), "noindex");
}

TEST_F(LegacyTest, HeaderVersions) {
    const struct {
        uint16_t page;
        uint16_t headers;
        uint32_t build;
        std::size_t cookies;
        int flags;
        int redirect;
        std::size_t others;
        int received;
    } cases[] = {
        {8, 1, 1, 0, 0, 1000, 0, 0},   // in place, first layout
        {8, 1, 175, 1, 0, 1000, 0, 0}, // that build stored cookies
        {9, 1, 175, 1, 0, 1000, 0, 0},
        {9, 2, 1, 1, 0, 1000, 0, 0},
        {9, 3, 1, 1, kHeaderIbmServer, 1000, 0, 0},
        {9, 4, 1, 1, kHeaderIbmServer, 302, 1, 0},
        {9, 5, 1, 1, kHeaderIbmServer, 302, 1, 98},
    };
    for (const auto& c : cases) {
        Legacy o;
        o.page = c.page;
        o.headers = c.headers;
        o.build = c.build;
        // The page object is held by opened, so h stays valid until the next Open.
        const CPageHeaders& h = Open(o).GetHeaders();
        EXPECT_EQ(h.cookies.size(), c.cookies) << c.page << "/" << c.headers << "/" << c.build;
        EXPECT_EQ(h.flags, c.flags) << c.headers;
        EXPECT_EQ(h.redirectStatus, c.redirect) << c.headers;
        EXPECT_EQ(h.otherHeaders.size(), c.others) << c.headers;
        EXPECT_EQ(h.bytesReceived, c.received) << c.headers;
        EXPECT_EQ(h.contentLength, 99);
        EXPECT_EQ(h.etag.View(), "\"e\"");
        // A server whose answer was stored without flag 1 compares case.
        EXPECT_FALSE(opened->GetMainSite()->IsCaseInsensitive());
    }
}

TEST_F(LegacyTest, LinkSiteAndWebVersions) {
    for (uint16_t v = 1; v <= 4; ++v) {
        Legacy o;
        o.link = v;
        // The own link is the third Link object, index 6, built by the same LinkBody as the start
        // link.
        const CLink& own = *Open(o).GetOwnLink();
        EXPECT_EQ(own.HasFlag(kLinkNoMap), v >= 2) << v;
        EXPECT_EQ(own.GetAlias().empty(), v < 3) << v;
        EXPECT_EQ(own.GetLine(), v >= 4 ? 7 : 0) << v;
        EXPECT_EQ(own.GetColumn(), v >= 4 ? 9 : 0) << v;
    }
    for (uint16_t v = 1; v <= 5; ++v) {
        Legacy o;
        o.site = v;
        // The blocked byte is set to 1, but the reader is expected to leave the site unblocked in
        // every version.
        o.blocked = 1;
        Open(o);
        const CSite& site = *opened->GetMainSite();
        ASSERT_TRUE(site.GetStartLink()) << v;
        EXPECT_EQ(site.GetStartLink()->GetUrl().View(), "http://www.example.com/");
        EXPECT_FALSE(site.IsBlocked()) << v; // it has a page
        EXPECT_FALSE(site.AreAliasesConfirmed());
    }
    Legacy o;
    // A version-1 web lacks the trailing word that later versions use for blocked patterns. The
    // depth limit of 7 comes from the third field of the web body.
    o.web = 1;
    Open(o);
    EXPECT_TRUE(opened->GetBlockedPatterns().empty());
    EXPECT_EQ(opened->GetDepthLimit(), 7);
    EXPECT_EQ(opened->GetTraverseMode(), kModeMainSite);
}

TEST_F(LegacyTest, OutOfRangeValuesAreClamped) {
    SiteFileBuilder file;
    file.Add(kTestMapRootTag, 3, StreamBody());
    // The traverse mode field holds 77, which is out of range, and is expected to read back as
    // kModeNone.
    file.Add(FourCC("CWeb"), 4, StreamBody().U32(1).Ref(3).U32(0).U16(77).Ref(3).Ref(0).U32(0));
    file.Add(FourCC("Site"), 5,
             StreamBody().Ref(0).Ref(4).Ref(5).U32(1).Ref(5).U32(0).U8(0).Ref(0).U32(0xFFFFFFFF));
    StreamBody start;
    // The start link stores type 99, locality 42, scheme 0xFFFF and depth 0xFFFFFFF0. These read
    // back as undecided, undecided, other and 0.
    start.Ref(0)
        .Ref(0)
        .Ref(5)
        .U16(99)
        .U16(42)
        .U16(0xFFFF)
        .U32(0xFFFFFFF0)
        .U8(1)
        .Str("http://a.example/")
        .Str("x")
        .U8('/')
        .U8(0)
        .Str("")
        .Pair(0, 0);
    file.Add(FourCC("Link"), 4, start);
    StreamBody page;
    // In the place BuildLegacy uses for depth, the page stores 0xFFFFFFFF, which reads back as 0.
    // Its picture index of 77 reads back as 5.
    page.U32(0)
        .U32(0)
        .Ref(0)
        .Ref(3)
        .Ref(6)
        .Ref(7)
        .U8(0)
        .U8(1)
        .U8(1)
        .U32(0xFFFFFFFF)
        .U16(200)
        .U32(0)
        .Str("")
        .Str("")
        .Str("")
        .U64(0)
        .U64(0)
        .U8(0)
        .U32(77)
        .U32(1)
        .U8(1)
        .Str("")
        .Ref(8)
        .U32(0)
        .Str("")
        .U32(0);
    file.Add(FourCC("Page"), 11, page);
    file.Add(FourCC("Link"), 4, LinkBody(4, 5, kLinkOwn, "http://a.example/"));
    file.Add(FourCC("Link"), 4, LinkBody(4, 0, kLinkBase, "http://a.example/"));
    StreamBody headers;
    AddHeaderFields(headers, 5, Legacy(), true);
    file.Add(FourCC("PHdr"), 5, headers);
    CWeb web;
    FinishTestMapRoot(file, 2);
    OpenModelFile(classes, file.Build(), web);
    const CSite& site = *web.GetMainSite();
    const CLink& startLink = *site.GetStartLink();
    EXPECT_EQ(startLink.GetType(), kLinkUndecided);
    EXPECT_EQ(startLink.GetLocality(), kLocalityUndecided);
    EXPECT_EQ(startLink.GetScheme(), kSchemeOther);
    EXPECT_EQ(startLink.GetDepth(), 0);
    EXPECT_EQ(site.GetPageIdCounter(), 1);
    EXPECT_EQ(web.GetTraverseMode(), kModeNone);
    const CPage& only = *site.GetHomePage();
    EXPECT_EQ(only.GetDepth(), 0);
    EXPECT_EQ(only.GetPictureIndex(), 5);
}

} // namespace
