#pragma once
// The history of a site's quality: for moments in time, how many pages were
// checked and how many had issues of each maximum priority, overall and per
// rule class. Kept as XML in the "Benchmarks" setting and in site files.
#include "foundation/PrefsHooks.h"
#include "foundation/PrefsString.h"
#include "site/model/PersistentObj.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

class CBenchmarkSet : public CPersistent<FourCC("BSet"), 1>, public IPrefsHistory {
public:
    static constexpr int kPriorities = 6;

    struct Benchmark {
        uint64_t timestamp = 0; // FILETIME
        // Pages with issues of each class, for maximum priority 1 to 6.
        std::array<std::map<std::string, int32_t>, kPriorities> classes;
        std::array<int32_t, kPriorities> issuePages{};
        int32_t pages = 0;
        int32_t keep = 1; // 0: left out of the settings
    };
    enum class Form { Settings, Full };

    // Whatever the history text holds, it stays as it was.
    void LoadPrefs(const RegistryKey& key) override;
    void SavePrefs(const RegistryKey& key) override;

    // The history as one line of XML.
    std::string Serialize(Form form) const;
    // Appends the benchmarks of a history text; a text that is not XML
    // throws the XML service's error and adds nothing.
    void Parse(std::string_view text);

    std::deque<Benchmark>& Recent() { return m_recent; }
    std::deque<Benchmark>& Day() { return m_day; }
    std::deque<Benchmark>& Week() { return m_week; }
    std::deque<Benchmark>& Month() { return m_month; }
    const std::string& GetSetting() const { return m_setting.Get(); }

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    // A site file's history is read into the settings' own.
    bool CanCreateFromToc() const override { return false; }

private:
    CPrefsUtfStr m_setting{"Benchmarks"};
    std::deque<Benchmark> m_recent;
    std::deque<Benchmark> m_month;
    std::deque<Benchmark> m_week;
    std::deque<Benchmark> m_day;
};
