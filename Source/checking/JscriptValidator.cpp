/*
 * Feeds a script, from a file or from a script element's text, into the script parser, which
 * writes its structure as "zvx-" nodes under one "script" element. FileHandle's deleter closes
 * each stream and logs a failed fclose. Errors are logged, not thrown, and open elements are
 * closed back to the script element's depth.
 */
#include "checking/JscriptValidator.h"

#include "checking/IDocumentNodes.h"
#include "checking/JavaScript.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "site/model/Page.h"

#include <cerrno>

namespace {

// The script parser's view of the checker.
class CheckerNodes : public IDocumentNodes {
public:
    explicit CheckerNodes(CValidator& checker) : m_checker(checker) {}
    void OpenElement(std::string_view name, int line, int column) override {
        // Every script node is opened with its text left out of the text statistics.
        m_checker.OpenElement(name, line, column, kTextNotCollected);
    }
    void CloseElement() override { m_checker.CloseElement(); }
    void SetAttribute(std::string_view name, std::string_view value) override {
        m_checker.SetAttribute(name, value);
    }
    void SetPosition(int line, int column) override { m_checker.SetPosition(line, column); }
    void AddData(std::string_view text) override { m_checker.AddData(text); }

private:
    CValidator& m_checker;
};

std::string PageUrl(const CValidator& checker) {
    const CPage* page = checker.GetPage();
    // Without a page the URL is empty, and the log lines print it as such.
    return page ? std::string(page->GetUrl().View()) : std::string();
}

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (std::fclose(file) != 0)
            g_theLog.Printf(LOG_ERROR, "CFileHandle::fclose failed %d\n", errno);
    }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

void CJscriptValidator::ParseMimeType(const std::string& file, std::string_view /*mimeType*/) {
    SetNodeNamePrefix("zvx-");
    const std::string url = PageUrl(*this);
    FileHandle handle(std::fopen(file.c_str(), "rb"));
    if (!handle) {
        const int error = errno;
        g_theLog.Printf(LOG_ERROR, "CFileHandle::fopen %s failed %d\n", file.c_str(), error);
        g_theLog.Printf(LOG_ERROR,
                        "CJscriptValidator::ParseMimeType %s (%s) open failed errno=%d\n",
                        file.c_str(), url.c_str(), error);
        return;
    }
    ParseScript(handle.get(), file);
}

// The text is read in place: no temporary file.
void CJscriptValidator::ParseBuffer(std::string_view text, std::string_view /*mimeType*/) {
    // An empty text adds no script element at all.
    if (text.empty())
        return;
    SetNodeNamePrefix("zvx-");
    // fmemopen takes a non-const buffer, but in "rb" mode the text is only read.
    FileHandle handle(fmemopen(const_cast<char*>(text.data()), text.size(), "rb"));
    if (!handle) {
        g_theLog.Printf(LOG_ERROR, "CJscriptValidator::ParseBuffer (%s) open failed errno=%d\n",
                        PageUrl(*this).c_str(), errno);
        return;
    }
    ParseScript(handle.get(), "script element");
}

void CJscriptValidator::ParseScript(std::FILE* file, const std::string& name) {
    const std::string url = PageUrl(*this);
    // When the checker refuses the element there is nothing to parse into, and the file is left
    // unread.
    if (!OpenElement("script", 1, 1, kTextNotCollected))
        return;
    const int depth = GetDepth();
    try {
        CheckerNodes nodes(*this);
        CJavaScript(url, file, &nodes).Parse();
        // A read failure can end the script as if it had reached its end; ferror tells the two
        // apart so the failure is logged.
        if (std::ferror(file))
            throw CReadError(static_cast<uint32_t>(errno), name, ERR_HERE);
    } catch (const CError& error) {
        g_theLog.Printf(LOG_ERROR, "CJscriptValidator::ParseMimeType %s (%s) errno=%d failed: %s\n",
                        name.c_str(), url.c_str(), errno, error.what());
    }
    // Closes whatever the parse left open above the script element, then the script element
    // itself.
    while (GetDepth() > depth)
        CloseElement();
    CloseElement();
}
