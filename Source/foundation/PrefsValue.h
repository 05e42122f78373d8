#pragma once
// One setting kept under the settings key: it knows its value name, its
// stored type and its default. The settings object, the map styles and the
// benchmark history embed these and read or write them with an open key.
#include "platform/RegistryKey.h"

#include <cstdint>
#include <limits>

class CPrefsValue {
public:
    explicit CPrefsValue(const char* name) : m_name(name) {}
    virtual ~CPrefsValue() = default;

    // The value name; for lists and colours the name of their sub-key.
    const char* GetName() const { return m_name; }

    // A missing value, or one stored with another type, keeps the current
    // value; failures are silent, as every settings failure is.
    virtual void Read(const RegistryKey& key) = 0;
    virtual void Write(const RegistryKey& key) const = 0;

protected:
    CPrefsValue(const CPrefsValue&) = default;
    CPrefsValue& operator=(const CPrefsValue&) = default;

    // The sub-key named GetName() for reading: created when the key allows
    // it, so "created" tells a new sub-key from an existing empty one.
    RegistryOpenResult OpenSubKeyForRead(const RegistryKey& key) const;

private:
    const char* m_name;
};

// A number, stored as a DWORD.
class CPrefsLong : public CPrefsValue {
public:
    // A stored number below minimum keeps the default (a negative time-out
    // would mean "wait for ever" to the worker runner).
    CPrefsLong(const char* name, int32_t value,
               int32_t minimum = std::numeric_limits<int32_t>::min())
        : CPrefsValue(name), m_value(value), m_minimum(minimum) {}

    operator int32_t() const { return m_value; }
    int32_t Get() const { return m_value; }
    CPrefsLong& operator=(int32_t value) {
        m_value = value;
        return *this;
    }
    // Counters wrap as the stored DWORD does.
    CPrefsLong& operator+=(int32_t amount) {
        m_value =
            static_cast<int32_t>(static_cast<uint32_t>(m_value) + static_cast<uint32_t>(amount));
        return *this;
    }

    void Read(const RegistryKey& key) override;
    void Write(const RegistryKey& key) const override;

private:
    int32_t m_value;
    int32_t m_minimum;
};
