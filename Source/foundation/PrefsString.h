#pragma once
// Text settings, stored as strings. A CPrefsOsStr holds text in the system's
// own encoding (file names may be any bytes); a CPrefsUtfStr holds UTF-8 and
// makes whatever it reads valid UTF-8.
#include "foundation/PrefsValue.h"

#include <string>

class CPrefsOsStr : public CPrefsValue {
public:
    explicit CPrefsOsStr(const char* name, std::string value = {})
        : CPrefsValue(name), m_value(std::move(value)) {}

    const std::string& Get() const { return m_value; }
    operator const std::string&() const { return m_value; }
    bool IsEmpty() const { return m_value.empty(); }
    CPrefsOsStr& operator=(std::string value) {
        m_value = std::move(value);
        return *this;
    }

    void Read(const RegistryKey& key) override;
    void Write(const RegistryKey& key) const override;

protected:
    virtual std::string FromStore(std::string stored) const { return stored; }

private:
    std::string m_value;
};

class CPrefsUtfStr : public CPrefsOsStr {
public:
    using CPrefsOsStr::CPrefsOsStr;
    using CPrefsOsStr::operator=;

protected:
    std::string FromStore(std::string stored) const override;
};
