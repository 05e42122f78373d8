#pragma once
// The error family: every failure is a CError (thrown by value, caught by
// const reference) reported through CError::Report with the program's
// message texts.
#include "foundation/MessageTable.h"

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

// The source position an error records.
#define ERR_HERE __FILE__, __LINE__

class CError : public std::exception {
public:
    CError(uint32_t code, const char* file, int line);

    uint32_t GetCode() const noexcept { return m_code; }
    int GetSeverity() const noexcept { return m_severity; }
    void SetSeverity(int severity) noexcept { m_severity = severity; }
    const char* GetSourceFile() const noexcept { return m_file; }
    int GetLine() const noexcept { return m_line; }

    // The error's own text, possibly empty.
    virtual std::string GetErrorText() const { return {}; }

    // The own text followed by the message text of the code, cut to 511
    // bytes on a character boundary.
    std::string GetReportText(const MessageInserts& inserts = {}) const;

    // Logs and shows the report; returns the message-box answer. A silent
    // error (code 0) returns IDCANCEL; an unattended run answers IDOK.
    int Report(unsigned flags, const MessageInserts& inserts = {}) const;

    const char* what() const noexcept override;

protected:
    struct Quiet {};
    // For the pre-built out-of-memory error: made before the log exists.
    CError(uint32_t code, const char* file, int line, Quiet) noexcept
        : m_code(code), m_file(file), m_line(line) {}

private:
    uint32_t m_code;
    int m_severity = 0;
    const char* m_file;
    int m_line;
    mutable std::string m_what;
};

// Abandons an operation without a message.
class CSilentError : public CError {
public:
    CSilentError(const char* file, int line) : CError(0, file, line) {}
};

class CInternalError : public CError {
public:
    CInternalError(const char* file, int line) : CError(ERR_INTERNAL, file, line) {}
};

class CMemFullError : public CError {
public:
    // The pre-built error: reporting it needs no allocation of an error.
    static const CMemFullError& GetSafeError(const char* file, int line);

    static const CMemFullError& GetSafeErrorQuietly() noexcept { return s_instance; }

private:
    CMemFullError(const char* file, int line, Quiet q) : CError(ERR_NO_MEMORY, file, line, q) {}
    static const CMemFullError s_instance;
};
extern const CMemFullError& g_memFullError;

// A failed system call: the code is errno at construction, mapped to its
// Win32-compatible value.
class CLastError : public CError {
public:
    CLastError(const char* file, int line);
    CLastError(int errnoValue, const char* file, int line);
};

class CFileNotFoundError : public CError {
public:
    CFileNotFoundError(const char* file, int line) : CError(2, file, line) {}
};

class CResourceError : public CError {
public:
    CResourceError(const char* file, int line) : CError(1814, file, line) {}
};

class CWarning : public CError {
public:
    CWarning(uint32_t code, const char* file, int line) : CError(code, file, line) {}
};

// Its own text is empty; the template's path is kept for the report's "%1".
class CTemplateError : public CError {
public:
    CTemplateError(uint32_t code, std::string path, const char* file, int line)
        : CError(code, file, line), m_path(std::move(path)) {}
    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
};

// An error that carries its own description.
class CMsgError : public CError {
public:
    CMsgError(uint32_t code, std::string text, const char* file, int line);
    // From any other exception: the internal-error code and its message.
    CMsgError(const std::exception& e, const char* file, int line);
    std::string GetErrorText() const override;

private:
    std::string m_text;
};

class CWriteError : public CError {
public:
    CWriteError(uint32_t code, std::string fileName, const char* file, int line);
    std::string GetErrorText() const override;
    const std::string& GetFileName() const { return m_fileName; }

private:
    std::string m_fileName;
};

class CReadError : public CError {
public:
    CReadError(uint32_t code, std::string fileName, const char* file, int line);
    std::string GetErrorText() const override;
    const std::string& GetFileName() const { return m_fileName; }

private:
    std::string m_fileName;
};

class CXslTransformError : public CError {
public:
    CXslTransformError(uint32_t code, const char* file, int line) : CError(code, file, line) {}
    std::string GetErrorText() const override;
};

// Inside a catch block: the exception being handled as a CError, so that a
// worker, the walk or an event handler can carry or report it. A CError
// stays as it is; out of memory becomes g_memFullError; an error number
// thrown bare becomes a CError with that code; an error text or a standard
// exception the internal error with that text; anything else the internal
// error. Every exception but a CError is logged as unexpected. Never throws:
// without memory even for the error, the result is g_memFullError.
std::exception_ptr CurrentExceptionAsError(const char* file, int line) noexcept;
