// Builds page documents from arbitrary streams of parser events: elements
// with any names, texts and attributes, closes without opens, sub-checkers
// at any first line, languages. Every document must end closed and whole.
#include "checking/Validator.h"
#include "foundation/Prefs.h"
#include "harness/StubBrowserControl.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Web.h"

#include <libxml/tree.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// Consumes the input front to back. Every reader shrinks m_bytes, and a read past the end gives
// zeros or a short result instead of failing.
class Events {
public:
    explicit Events(std::string_view bytes) : m_bytes(bytes) {}
    bool More() const { return !m_bytes.empty(); }
    uint8_t Byte() {
        if (m_bytes.empty())
            return 0;
        const auto byte = static_cast<uint8_t>(m_bytes.front());
        m_bytes.remove_prefix(1);
        return byte;
    }
    template <class T>
    T Number() {
        T value{};
        // Copies only what remains, up to sizeof(T), into a zeroed value; with two bytes left, an
        // int32_t gets only the first two bytes of its representation and the rest stays zero.
        const std::size_t size = std::min(sizeof value, m_bytes.size());
        std::memcpy(&value, m_bytes.data(), size);
        m_bytes.remove_prefix(size);
        return value;
    }
    std::string_view Text() {
        // The length byte is taken before what is left is measured.
        const std::size_t length = Byte();
        // A length byte of 10 with 4 bytes left gives a 4-byte text and empties the stream.
        const std::size_t size = std::min(length, m_bytes.size());
        const std::string_view text = m_bytes.substr(0, size);
        m_bytes.remove_prefix(size);
        return text;
    }

private:
    std::string_view m_bytes;
};

// Carries the current input into EventChecker, which the factory builds from the top checker
// alone; it must be set before each document is built.
std::string_view g_input;

class EventChecker : public CValidator {
public:
    using CValidator::CValidator;
    std::string GetKind() const override { return "html"; }
    void ParseMimeType(const std::string&, std::string_view) override {
        Events events(g_input);
        std::vector<std::unique_ptr<CValidator>> subs;
        while (events.More()) {
            CValidator& checker = subs.empty() ? *this : *subs.back();
            // The event byte modulo 9 picks the action; it goes to the newest sub-checker, or to
            // this checker when none is open, and 8 sets the language.
            switch (events.Byte() % 9) {
            case 0: {
                const std::string_view name = events.Text();
                // Lines and columns are raw int32 values, so zero and negative positions reach the
                // checker too.
                const auto line = events.Number<int32_t>();
                const auto column = events.Number<int32_t>();
                checker.OpenElement(name, line, column, events.Byte() % 4);
                break;
            }
            case 1: checker.CloseElement(); break;
            case 2: checker.AddData(events.Text()); break;
            case 3: {
                const std::string_view name = events.Text();
                checker.SetAttribute(name, events.Text());
                break;
            }
            case 4: {
                const std::string_view name = events.Text();
                checker.SetAttribute(name, events.Number<double>());
                break;
            }
            case 5: {
                const auto line = events.Number<int32_t>();
                checker.SetPosition(line, events.Number<int32_t>());
                break;
            }
            case 6: {
                // Sub-checkers hang off the top checker; case 7 destroys the newest, and those
                // still open are destroyed when subs leaves scope.
                subs.push_back(std::make_unique<CValidator>(GetTopChecker()));
                const auto line = events.Number<int32_t>();
                subs.back()->SetFirstPosition(line, events.Number<int32_t>());
                subs.back()->SetNodeNamePrefix(std::string(events.Text()));
                break;
            }
            case 7:
                if (!subs.empty())
                    subs.pop_back();
                break;
            default: GetTextAnalysis().SetLanguage(events.Text()); break;
            }
        }
    }
};

std::unique_ptr<CValidator> MakeEventChecker(CValidator* top) {
    return std::make_unique<EventChecker>(top);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CPrefs prefs("fuzz");
    static CWeb web;
    static StubBrowserControl browser;
    static CPage page(CLink(kLinkAnchor, "http://fuzz.test/", nullptr), nullptr);
    // Runs once; the static objects stay installed for every later input. The page gets status 200
    // and mime type text/html, the kind the factory is registered under.
    static const bool ready = [] {
        g_thePrefs.Install(&prefs);
        g_theWeb.Install(&web);
        g_theBrowserControl.Install(&browser);
        SetValidatorFactory("html", &MakeEventChecker);
        page.GetHeaders().status = 200;
        page.GetHeaders().mimeType.Assign("text/html");
        return true;
    }();
    static_cast<void>(ready);

    g_input = std::string_view(reinterpret_cast<const char*>(data), size);
    CValidator validator;
    validator.BuildPageDocument(&page);
    xmlDoc* doc = validator.GetDocument().GetDocument();
    xmlNode* root = xmlDocGetRootElement(doc);
    // Whatever the event stream, the depth must be back to zero and the root must still be the
    // element named doc.
    if (validator.GetDepth() != 0 || !root ||
        std::strcmp(reinterpret_cast<const char*>(root->name), "doc") != 0)
        std::abort();
    xmlChar* text = nullptr;
    int length = 0;
    // Serializing walks the whole tree, so any node the events left behind is touched; the buffer
    // is released with xmlFree.
    xmlDocDumpMemory(doc, &text, &length);
    xmlFree(text);
    return 0;
}
