// The markup checker: parser messages to rule ids and positions, pages to
// page documents through the SGML parser and the installed catalogs, and a
// parser that never leaves the catalogs or reaches the network.
#include "checking/HtmlValidator.h"
#include "checking/AttributeLimit.h"
#include "checking/PageChecker.h"
#include "foundation/AppHost.h"
#include "harness/TempDir.h"
#include "platform/FileDescriptor.h"
#include "support/CheckWorld.h"
#include "support/RuleFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST(HtmlValidatorCharset, OnlyPlainCharsetNamesReachTheParser) {
    struct Case {
        const char* charset;
        const char* safe;
    };
    const Case cases[] = {
        {"utf-8", "utf-8"},
        {" \"ISO-8859-1\" ", "ISO-8859-1"},
        {"windows-1252", "iso-8859-1"},
        {"utf-8'><OSFILE>/etc/passwd", ""},
        {"x;y", ""},
        {"", ""},
        {"a1234567890123456789012345678901234567890", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CHtmlValidator::SafeCharset(c.charset), c.safe) << c.charset;
}

class HtmlValidatorTest : public ::testing::Test {
protected:
    // Checks a page holding bytes and returns the markup checker's message
    // lines as "line:column number text".
    std::vector<std::string> Validate(const std::string& bytes,
                                      const std::string& mimeType = "text/html") {
        world.browser.fileName = dir.Write(fileName, bytes);
        page->GetHeaders().mimeType.Assign(mimeType);
        messages.clear();
        ScriptedHtmlChecker checker([this](CValidator& html, std::string_view) {
            CHtmlValidator markup(html.GetTopChecker());
            markup.ParseMimeType(world.browser.fileName, page->GetEffectiveMimeType().View());
            for (const CSgmlMessageLine& message : markup.GetMessages())
                messages.push_back(std::to_string(message.line) + ":" +
                                   std::to_string(message.column) + " " + message.number + " " +
                                   message.text);
        });
        validator.BuildPageDocument(page);
        return messages;
    }
    std::string Tree() const { return ::Tree(validator); }

    CheckWorld world;
    CPageChecker registers;
    CPage* page = &world.MakePage();
    CValidator validator;
    TempDir dir;
    std::string fileName = "page.htm";
    std::vector<std::string> messages;
};

constexpr const char* kHtml401 = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
                                 "\"http://www.w3.org/TR/html4/strict.dtd\">\n";
constexpr const char* kXhtml10 = "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                                 "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n";

TEST_F(HtmlValidatorTest, MessagesHaveTheirRuleNumbersAndPositions) {
    const std::string body =
        "<html><head><title>t</title></head><body>\n<p foo=\"1\">&bogus; x\n<zz>";
    EXPECT_EQ(Validate(kHtml401 + body),
              (std::vector<std::string>{
                  "3:7 108 there is no attribute \"FOO\"",
                  "3:12 ValEntity cannot generate system identifier for general entity \"bogus\"",
                  "3:12 ValEntity general entity \"bogus\" not defined and no default entity",
                  "3:17 ValEntity reference to entity \"bogus\" for which no system identifier "
                  "could be generated",
                  "4:3 76 element \"ZZ\" undefined",
              }));
}

TEST_F(HtmlValidatorTest, PagesBecomeDocuments) {
    Validate(std::string(kHtml401) + "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>\n<!-- note "
                                     "-->\n<UL><LI lang=\"fr\">un\ndeux</UL>"
                                     "<P class=\"A b\" dir=RTL>x</P></BODY></HTML>");
    EXPECT_EQ(Tree(),
              "doc[zvx-doctype html[head[title[\"T\"]] body[zvx-comment ul[li[\"un\rdeux\"]] "
              "p[\"x\"]]]]");
    EXPECT_EQ(Attr(validator, "//zvx-doctype", "publicid"), "-//W3C//DTD HTML 4.01//EN");
    EXPECT_EQ(Attr(validator, "//zvx-doctype", "name"), "HTML");
    EXPECT_EQ(Attr(validator, "//li", "lang"), "fr");
    EXPECT_EQ(Attr(validator, "//ul", "zvx-text-type"), "0");
    EXPECT_EQ(Attr(validator, "//p", "zvx-text-type"), "1");
    EXPECT_EQ(Attr(validator, "//p", "class"), "A b");
    EXPECT_EQ(Attr(validator, "//p", "dir"), "rtl");
    EXPECT_EQ(Attr(validator, "//p", "zvx-line"), "5");
}

TEST_F(HtmlValidatorTest, XhtmlPagesUseTheXmlCatalog) {
    fileName = "page.xhtml";
    const auto found =
        Validate(std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + kXhtml10 +
                     "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title>"
                     "<script type=\"text/javascript\">\n//<![CDATA[\nf(1);\n//]]>\n</script>"
                     "</head><body><p>x<br></p></body></html>",
                 "application/xhtml+xml");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("end tag for \"br\" omitted"), std::string::npos) << found[0];
    // The script's text goes to the script checker.
    EXPECT_NE(Tree().find("zvx-script[zvx-comment zvx-statement[zvx-expr[zvx-id[\"f\"]"),
              std::string::npos)
        << Tree();
}

TEST_F(HtmlValidatorTest, Html5PagesAreNotValidated) {
    for (const char* doctype : {"<!DOCTYPE html>\n", "<!doctype HTML>\n"}) {
        const auto found = Validate(std::string(doctype) + "<html><p>x<zz>&bogus;</html>");
        EXPECT_TRUE(found.empty()) << (found.empty() ? "" : found[0]);
        EXPECT_NE(Tree().find("p["), std::string::npos) << Tree();
    }
    // A real DTD is still checked.
    EXPECT_FALSE(Validate(std::string(kHtml401) + "<html><p>x<zz></html>").empty());
}

TEST_F(HtmlValidatorTest, EncodingsDeclaredOrNot) {
    const std::string latin1 = std::string(kHtml401) + "<title>caf\xE9</title><p>x";
    const std::string utf8 = std::string(kHtml401) + "<title>caf\xC3\xA9</title><p>x";
    struct Case {
        const std::string* bytes;
        const char* charset;
    };
    const Case cases[] = {{&latin1, ""}, {&latin1, "iso-8859-1"}, {&utf8, ""}, {&utf8, "utf-8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charset);
        page->GetHeaders().SetCharset(c.charset);
        EXPECT_TRUE(Validate(*c.bytes).empty());
        EXPECT_NE(Tree().find("title[\"caf\xC3\xA9\"]"), std::string::npos) << Tree();
    }
}

TEST_F(HtmlValidatorTest, UnknownDtdsFeedsAndPathsWithColons) {
    std::filesystem::create_directories(dir.Path() / "a:1:2");
    fileName = "a:1:2/page.htm";
    // No DTD: the parse goes no further than saying so.
    EXPECT_EQ(Validate("<!DOCTYPE foo PUBLIC \"-//Nobody//DTD None//EN\">\n<foo><p>x</foo>"),
              (std::vector<std::string>{
                  "1:46 337 cannot generate system identifier for public text \"-//Nobody//DTD "
                  "None//EN\"",
                  "1:46 ValEntity reference to entity \"FOO\" for which no system identifier could "
                  "be generated",
                  "1:46 323 DTD did not contain element declaration for document type name"}));

    fileName = "feed.xml";
    EXPECT_TRUE(
        Validate("<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><zz/></channel></rss>")
            .empty());
    EXPECT_EQ(validator.GetKind(), "rss");
}

TEST_F(HtmlValidatorTest, StopEndsTheParse) {
    std::string many(kHtml401);
    for (int i = 0; i < 2000; ++i)
        many += "<zz>\n";
    EXPECT_GE(Validate(many).size(), 2000u);
    g_appState = kAppStopping;
    const std::size_t stopped = Validate(many).size();
    g_appState = kAppStarting;
    EXPECT_LT(stopped, 10u);
}

TEST_F(HtmlValidatorTest, NothingOutsideTheCatalogsIsReadOrFetched) {
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(listen(server, 4), 0);
    ASSERT_EQ(getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    // A DTD that would make the pages valid, outside the page's folder.
    const std::string secret = dir.Write("secret.dtd", "<!ELEMENT html - - (#PCDATA)>");
    std::filesystem::create_directories(dir.Path() / "site");
    fileName = "site/page.htm";

    const std::string pages[] = {
        "<!DOCTYPE html SYSTEM \"" + url + "/x.dtd\">\n<html>x</html>",
        "<!DOCTYPE html SYSTEM \"" + secret + "\">\n<html>x</html>",
        "<!DOCTYPE html SYSTEM \"../secret.dtd\">\n<html>x</html>",
        "<!DOCTYPE html [\n<!ENTITY % remote SYSTEM \"" + url +
            "/e.ent\"> %remote;\n]>\n<html>x</html>",
    };
    for (const std::string& bytes : pages) {
        SCOPED_TRACE(bytes);
        const auto found = Validate(bytes);
        ASSERT_FALSE(found.empty());
        EXPECT_NE(found[0].find("cannot "), std::string::npos) << found[0];
    }
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    EXPECT_LT(accept(server, reinterpret_cast<sockaddr*>(&peer), &peerLength), 0);
    close(server);
}

// Standard input stands for every descriptor a page must not reach: while
// it lives, it is an open pipe that nobody writes to, so that a read of it
// blocks until the pipe is closed.
class BlockingStdin {
public:
    BlockingStdin() {
        if (pipe(m_pipe) == 0) {
            m_saved = dup(0);
            dup2(m_pipe[0], 0);
        }
    }
    ~BlockingStdin() {
        Release();
        if (m_saved >= 0) {
            dup2(m_saved, 0);
            close(m_saved);
        }
        close(m_pipe[0]);
    }
    bool Ready() const { return m_saved >= 0; }
    // Ends any read of the pipe.
    void Release() {
        if (m_pipe[1] >= 0)
            close(m_pipe[1]);
        m_pipe[1] = -1;
    }

private:
    int m_pipe[2] = {-1, -1};
    int m_saved = -1;
};

TEST_F(HtmlValidatorTest, PagesNameNoStorageOfTheirOwn) {
    BlockingStdin input;
    ASSERT_TRUE(input.Ready());
    // A DTD that would make the pages valid, open on a descriptor of its own.
    const std::string secret = dir.Write("secret.dtd", "<!ELEMENT html - - (#PCDATA)>");
    const FileDescriptor open(::open(secret.c_str(), O_RDONLY | O_CLOEXEC));
    const std::string fd = std::to_string(open.Get());
    const std::string ids[] = {
        "<OSFD>0",
        "<osfd>0",
        " \n<OSFD>0",
        "<OSFD>" + fd,
        "<OSFD RECORDS=CR>0",
        "<OSFD CRLF>0",
        "<OSFILE>" + secret,
        "<OSFILE>/dev/null<OSFD>0",
        "<NEUTRAL>" + secret,
        "<URL>http://127.0.0.1:9/x.dtd",
        "<LITERAL><!ELEMENT html - - (#PCDATA)>",
        "<CATALOG PUBLIC='-//W3C//DTD HTML 4.01//EN'>",
        "<NOSUCH>0",
    };
    for (const std::string& id : ids) {
        const std::string pages[] = {
            "<!DOCTYPE html SYSTEM \"" + id + "\">\n<html>x</html>",
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"" + id + "\">\n<html>x</html>",
            "<!DOCTYPE html [\n<!ENTITY % e SYSTEM \"" + id + "\"> %e;\n]>\n<html>x</html>",
            std::string("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" [\n") +
                "<!ENTITY e SYSTEM \"" + id +
                "\">\n]>\n<html><head><title>t</title></head><body><p>&e;</p></body></html>",
        };
        for (const std::string& bytes : pages) {
            SCOPED_TRACE(bytes);
            auto check = std::async(std::launch::async, [&] { return Validate(bytes); });
            if (check.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
                input.Release();
                ADD_FAILURE() << "the check read standard input";
            }
            const auto found = check.get();
            const bool refused = std::any_of(found.begin(), found.end(), [](const auto& m) {
                return m.find("cannot generate system identifier") != std::string::npos;
            });
            EXPECT_TRUE(refused) << (found.empty() ? "no message" : found[0]);
        }
    }
}

// Where a page's entities are used: in text, in an attribute value, or
// by parameter entities while the DTD is read, plainly or through
// character references that make the parser read them only later.
enum class Use { kText, kAttribute, kParameter, kHidden };

// A page whose internal subset declares entities nested depth deep, each
// the next one's text ten times, the first one a run of letters; the last
// one is used as often as asked.
std::string EntityPage(int depth, std::size_t letters, int references, Use use = Use::kText) {
    const bool parameter = use == Use::kParameter || use == Use::kHidden;
    const std::string declare = parameter ? "<!ENTITY % a" : "<!ENTITY a";
    const std::string refer =
        use == Use::kHidden ? "&#37;a" : (use == Use::kParameter ? "%a" : "&a");
    std::string page = std::string("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" [\n") +
                       declare + "0 \"" + std::string(letters, 'x') + "\">\n";
    for (int level = 1; level <= depth; ++level) {
        page += declare + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            page += refer + std::to_string(level - 1) + ";";
        page += "\">\n";
    }
    std::string uses;
    for (int i = 0; i < references; ++i)
        uses += (parameter ? "%a" : "&a") + std::to_string(depth) + ";";
    if (parameter)
        page += "<!ENTITY % all \"" + uses + "\">\n";
    page += "]>\n<html><head><title>t</title></head><body>";
    if (use == Use::kText)
        page += "<p>" + uses + "</p>";
    if (use == Use::kAttribute)
        page += "<p title=\"" + uses + "\">x</p>";
    return page + "<p>end</p></body></html>\n";
}

bool Stopped(const std::vector<std::string>& messages) {
    return std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
        return m.find(" EntityExpansion ") != std::string::npos;
    });
}

TEST_F(HtmlValidatorTest, EntityReferencesExpandAPageOnlySoFar) {
    // Ten references of a1 (ten thousand letters) are a hundred thousand
    // characters: the budget is about ten of them.
    constexpr int kBudgetInA1 = static_cast<int>(CHtmlValidator::kMaxEntityExpansion / 10'000);
    struct Case {
        const char* name;
        int depth;
        std::size_t letters;
        int references;
        Use use;
        bool stopped;
    };
    const Case cases[] = {
        // The checker's mark stays once set: the cases that stop come last.
        {"well below", 1, 1000, kBudgetInA1 / 2, Use::kText, false},
        {"just below", 1, 1000, kBudgetInA1 * 95 / 100, Use::kText, false},
        {"just below, attribute", 1, 1000, kBudgetInA1 * 95 / 100, Use::kAttribute, false},
        {"just below, parameter", 1, 1000, kBudgetInA1 * 95 / 100, Use::kParameter, false},
        {"just above", 1, 1000, kBudgetInA1 * 105 / 100, Use::kText, true},
        {"just above, attribute", 1, 1000, kBudgetInA1 * 105 / 100, Use::kAttribute, true},
        {"seven deep", 7, 1, 1, Use::kText, true},
        {"nine deep", 9, 1, 1, Use::kText, true},
        {"nine deep, attribute", 9, 1, 1, Use::kAttribute, true},
        {"nine deep, parameter", 9, 1, 1, Use::kParameter, true},
        {"nine deep, hidden", 9, 1, 1, Use::kHidden, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = Validate(EntityPage(c.depth, c.letters, c.references, c.use));
        EXPECT_EQ(Stopped(found), c.stopped);
        // A stopped page's document holds what came before the stop.
        EXPECT_EQ(Tree().find("p[\"end\"]") == std::string::npos, c.stopped) << Tree();
        EXPECT_EQ(Attr(validator, "/doc", "zvx-parsing-aborted"),
                  c.stopped ? std::to_string(kDocumentCut) : "0");
    }
}

TEST_F(HtmlValidatorTest, AStopReachesTheCheckOfAnExpandingPage) {
    InstalledRuleSet installed;
    // A rule that any rule pass would find on the page.
    installed.Load("<rules>" + TestCategoryXml() + RuleXml("W3cHtmlError", "/none") +
                   RuleXml("Everywhere", "/doc") + "</rules>");
    // The stop comes while the page is parsed, from its script's check:
    // after an undefined element, before a million letters of expansion
    // that the comment at the end leaves within the page's budget.
    SetValidatorFactory("jscript", [](CValidator*) -> std::unique_ptr<CValidator> {
        g_appState = kAppStopping;
        return nullptr;
    });
    std::string bytes = EntityPage(6, 1, 1);
    bytes.replace(bytes.find("<p>"), 3, "<p><zz><script type=\"text/javascript\">f()</script>");
    world.browser.fileName =
        dir.Write(fileName, bytes + "<!-- " + std::string(1u << 20, 'x') + " -->\n");
    const auto start = std::chrono::steady_clock::now();
    validator.CheckPage(page);
    const auto took = std::chrono::steady_clock::now() - start;
    g_appState = kAppStarting;
    CPageChecker registersAgain;
    EXPECT_LT(took, std::chrono::seconds(15));
    EXPECT_EQ(Tree().find("xxxxxxxxxx"), std::string::npos);
    // The issue found before the stop, and none of the rule passes.
    ASSERT_EQ(page->GetIssues().size(), 1u);
    EXPECT_EQ(page->GetIssues()[0].GetRule()->GetRuleId(), "W3cHtml76-ZZ");
}

TEST_F(HtmlValidatorTest, AttributesBeyondTheLimitAreLeftOutOfTheCheck) {
    constexpr std::size_t kLimit = CAttributeLimit::kMaxAttributes;
    // One start tag of n undeclared attributes, the second of which holds
    // what would end a tag, and a paragraph after it.
    const auto page = [](std::size_t n) {
        std::string tag = "<p";
        for (std::size_t i = 1; i <= n; ++i)
            tag += i == 2 ? " a2=\"x > y\"" : " a" + std::to_string(i) + "=x";
        return std::string(kHtml401) + "<html><head><title>t</title></head><body>\n" + tag +
               ">x</p>\n<!-- <p " + std::string(3 * kLimit, 'b') +
               "> --><p class=\"after\">y</p></body></html>";
    };
    for (const std::size_t n : {kLimit, kLimit + 1, 10 * kLimit}) {
        SCOPED_TRACE(n);
        const auto found = Validate(page(n));
        const auto count = [&](const char* text) {
            return std::count_if(found.begin(), found.end(), [&](const std::string& m) {
                return m.find(text) != std::string::npos;
            });
        };
        EXPECT_EQ(count("there is no attribute"), static_cast<long>(std::min(n, kLimit)));
        EXPECT_EQ(count("3:1 AttributeLimit an element has more than 100 attributes"),
                  n > kLimit ? 1 : 0);
        EXPECT_EQ(Attr(validator, "//p[@class]", "class"), "after");
    }
}

} // namespace
