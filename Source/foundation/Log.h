#pragma once
// The diagnostic log "Quorb.log" in the per-user data folder: printf-style
// entries by category, no time stamps, each flushed at once.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

enum LogCategory : uint32_t {
    LOG_TRACE = 0x1,   // method entry and exit, objects read and written, links added
    LOG_PARSE = 0x2,   // parsing and crawl decisions
    LOG_ERROR = 0x4,   // errors; prefixed by the error banner
    LOG_CRAWL = 0x8,   // crawl events, downloads, workers, dumps
    LOG_PERF = 0x10,   // performance timings
    LOG_STARTUP = 0x80 // start-up and creation of the main windows
};

class CLog {
public:
    constexpr CLog() = default;
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;
    ~CLog();

    // A disabled category costs one test: arguments are formatted only
    // when the category is on.
    void Printf(uint32_t category, const char* format, ...) __attribute__((format(printf, 3, 4)));
    bool IsEnabled(uint32_t category) const {
        return (category & m_mask.load(std::memory_order_relaxed)) != 0;
    }
    uint32_t GetMask() const { return m_mask.load(std::memory_order_relaxed); }

    void StartLogging(uint32_t mask);
    void StopLogging();

    // Turns on every category when an argument is the log switch.
    void InitLogging(const std::vector<std::string>& args);
    void TermLogging();

    // The log file; by default "Quorb.log" in the per-user data folder.
    std::string GetFilePath() const;
    void SetFilePath(std::string path);

    // True when arg is the log switch: "/LOG", "-log" or "--log", any case.
    static bool IsLogSwitch(const std::string& arg);

private:
    std::atomic<uint32_t> m_mask{0};
    std::FILE* m_file = nullptr;
    std::string m_path;
    mutable std::mutex m_lock;
};

extern CLog g_theLog;
