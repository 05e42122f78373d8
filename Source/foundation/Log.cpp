/*
 * Implements the diagnostic log. A category mask, read without the lock, decides whether an entry
 * is formatted at all, and a mutex guards the file handle and the path. StartLogging stores the
 * mask and opens the file at the set or default path if it is not open yet, and StopLogging closes
 * the file and clears the mask. InitLogging turns every category on when any command-line argument
 * is the log switch.
 */
#include "foundation/Log.h"

#include "foundation/UserFolders.h"
#include "platform/AsciiNoCase.h"

#include <cstdarg>

CLog g_theLog;

CLog::~CLog() {
    if (m_file)
        std::fclose(m_file);
}

void CLog::Printf(uint32_t category, const char* format, ...) {
    if (!IsEnabled(category))
        return;
    // The mask is tested before the lock is taken, so an entry that races StopLogging can pass
    // that test, then find m_file null here and be dropped.
    std::lock_guard lock(m_lock);
    if (!m_file)
        return;
    if (category & LOG_ERROR)
        std::fputs("************ERROR************", m_file);
    va_list args;
    va_start(args, format);
    std::vfprintf(m_file, format, args);
    va_end(args);
    // Each entry is flushed at once, so the file holds every entry written so far even if the
    // program stops abruptly.
    std::fflush(m_file);
}

void CLog::StartLogging(uint32_t mask) {
    std::lock_guard lock(m_lock);
    m_mask.store(mask, std::memory_order_relaxed);
    if (!m_file) {
        // A path set while the file is open has no effect until the log is stopped and started
        // again.
        const std::string path = m_path.empty() ? GetUserDataFolder() + "Quorb.log" : m_path;
        // A log that cannot be opened keeps the mask: entries are dropped.
        m_file = std::fopen(path.c_str(), "w");
    }
}

void CLog::StopLogging() {
    std::lock_guard lock(m_lock);
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_mask.store(0, std::memory_order_relaxed);
}

bool CLog::IsLogSwitch(const std::string& arg) {
    // Only a whole argument counts: paths such as /var/log or URLs with
    // /login must not switch logging on.
    for (const char* name : {"/log", "-log", "--log"})
        if (EqualNoCase(arg, name))
            return true;
    return false;
}

void CLog::InitLogging(const std::vector<std::string>& args) {
    std::string commandLine;
    bool on = false;
    for (const auto& arg : args) {
        if (!commandLine.empty())
            commandLine += ' ';
        commandLine += arg;
        on = on || IsLogSwitch(arg);
    }
    if (!on)
        return;
    StartLogging(0xFFFFFFFFu);
    // Runs after StartLogging, so the mask already includes LOG_PARSE; the joined arguments record
    // how logging was switched on.
    Printf(LOG_PARSE, "Logging enabled via command line: %s\n", commandLine.c_str());
}

void CLog::TermLogging() { StopLogging(); }

std::string CLog::GetFilePath() const {
    std::lock_guard lock(m_lock);
    return m_path.empty() ? GetUserDataFolder() + "Quorb.log" : m_path;
}

void CLog::SetFilePath(std::string path) {
    std::lock_guard lock(m_lock);
    m_path = std::move(path);
}
