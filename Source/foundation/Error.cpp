/*
 * Implements the error family. Each constructor logs the new error. GetReportText joins a
 * subclass's own text with the message text of the code, and Report logs that text and asks the
 * host to show it. CurrentExceptionAsError turns whatever exception is being handled into a CError
 * held in an exception_ptr. The out-of-memory error is a static made with a constructor that does
 * not log, so it can be handed out when nothing more can be allocated.
 */
#include "foundation/Error.h"

#include "foundation/AppHost.h"
#include "foundation/Log.h"
#include "foundation/StringTable.h"
#include "foundation/Utf8.h"
#include "platform/SystemError.h"

#include <cerrno>
#include <cstdio>
#include <new>

namespace {

constexpr std::size_t kReportSize = 512;
constexpr std::size_t kExceptionTextSize = 511;

} // namespace

// Built with the quiet constructor because static initialisation order does not guarantee that
// g_theLog exists yet.
const CMemFullError CMemFullError::s_instance("Source/foundation/Error", 74, CError::Quiet{});
const CMemFullError& g_memFullError = CMemFullError::GetSafeErrorQuietly();

CError::CError(uint32_t code, const char* file, int line)
    : m_code(code), m_file(file), m_line(line) {
    g_theLog.Printf(LOG_ERROR, "######### CError::CError err=%d sev=%d file=%s line=%d\n",
                    static_cast<int>(m_code), m_severity, m_file, m_line);
}

std::string CError::GetReportText(const MessageInserts& inserts) const {
    // The own text is cut first, then the joined whole, each on a UTF-8 boundary, so the report
    // never passes 511 bytes.
    std::string text(Utf8Prefix(GetErrorText(), kReportSize - 1));
    if (auto message = FormatMessageText(m_code, inserts))
        text += *message;
    return std::string(Utf8Prefix(text, kReportSize - 1));
}

int CError::Report(unsigned flags, const MessageInserts& inserts) const {
    // Code 0 is the silent error: nothing is logged or shown.
    if (m_code == 0)
        return IDCANCEL;
    const std::string text = GetReportText(inserts);
    g_theLog.Printf(LOG_ERROR, "%s", text.c_str());
    IAppHost& host = AppHost();
    // An automap run has no one to answer, so no box is shown and IDOK is returned.
    if (host.IsAutomapRun())
        return IDOK;
    return host.MessageBox(flags, text);
}

const char* CError::what() const noexcept {
    // The text is built once into the mutable m_what, so the returned pointer lives as long as the
    // error; any failure while building it falls back to a fixed literal, which keeps what()
    // noexcept.
    try {
        if (m_what.empty())
            m_what = GetReportText();
        return m_what.c_str();
    } catch (...) {
        return "CError";
    }
}

const CMemFullError& CMemFullError::GetSafeError(const char* file, int line) {
    g_theLog.Printf(LOG_ERROR, "######### CMemFullError::GetSafeError file=%s line=%d\n", file,
                    line);
    return s_instance;
}

CLastError::CLastError(const char* file, int line) : CLastError(errno, file, line) {}

CLastError::CLastError(int errnoValue, const char* file, int line)
    : CError(sys::Win32CodeFromErrno(errnoValue), file, line) {}

CMsgError::CMsgError(uint32_t code, std::string text, const char* file, int line)
    : CError(code, file, line), m_text(std::move(text)) {}

CMsgError::CMsgError(const std::exception& e, const char* file, int line)
    : CError(ERR_INTERNAL, file, line), m_text(Utf8Prefix(e.what(), kExceptionTextSize)) {}

std::string CMsgError::GetErrorText() const {
    // Empty text becomes "\n"; otherwise a newline is added only when missing, so the code's
    // message starts on its own line.
    if (!m_text.empty() && m_text.back() == '\n')
        return m_text;
    return m_text + "\n";
}

CWriteError::CWriteError(uint32_t code, std::string fileName, const char* file, int line)
    : CError(code, file, line), m_fileName(std::move(fileName)) {}

std::string CWriteError::GetErrorText() const { return FormatResource(50059, m_fileName.c_str()); }

CReadError::CReadError(uint32_t code, std::string fileName, const char* file, int line)
    : CError(code, file, line), m_fileName(std::move(fileName)) {}

std::string CReadError::GetErrorText() const { return FormatResource(50058, m_fileName.c_str()); }

std::string CXslTransformError::GetErrorText() const {
    return FormatResource(50069, static_cast<unsigned>(GetCode()));
}

namespace {

void LogUnexpected(const char* what, const char* file, int line) {
    g_theLog.Printf(LOG_ERROR, "caught unexpected %s at %s line %d\n", what, file, line);
}

} // namespace

std::exception_ptr CurrentExceptionAsError(const char* file, int line) noexcept {
    // The outer try catches anything thrown while building the replacement, such as a failed
    // allocation of CMsgError's string.
    try {
        try {
            // Rethrowing lets the clauses below sort the exception by type; with no exception
            // being handled, throw; calls std::terminate.
            throw;
        } catch (const CError&) {
            // A CError is passed on as the same exception object, keeping its dynamic type.
            return std::current_exception();
        } catch (const std::bad_alloc&) {
            LogUnexpected("out-of-memory exception", file, line);
            // The pre-built error is used so that no new error object has to be built while memory
            // is short; GetSafeError logs the place.
            return std::make_exception_ptr(CMemFullError::GetSafeError(file, line));
        } catch (const std::exception& e) {
            LogUnexpected("exception", file, line);
            return std::make_exception_ptr(CMsgError(e, file, line));
        } catch (int code) {
            LogUnexpected("error number", file, line);
            return std::make_exception_ptr(CError(static_cast<uint32_t>(code), file, line));
        } catch (unsigned code) {
            LogUnexpected("error number", file, line);
            return std::make_exception_ptr(CError(code, file, line));
        } catch (const char* text) {
            LogUnexpected("error text", file, line);
            // A null text becomes an empty message rather than being passed to std::string.
            return std::make_exception_ptr(CMsgError(ERR_INTERNAL, text ? text : "", file, line));
        } catch (...) {
            LogUnexpected("exception of unknown type", file, line);
            return std::make_exception_ptr(CInternalError(file, line));
        }
    } catch (...) {
        // No memory even for the error: the pre-built one needs none.
        return std::make_exception_ptr(CMemFullError::GetSafeErrorQuietly());
    }
}
