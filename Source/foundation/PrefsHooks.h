#pragma once
// What the settings object needs of objects built by higher layers: the
// current map style (maps) and the benchmark history (checking). Those
// layers register factories at start-up; until then the settings have no
// style and no history.
#include "platform/RegistryKey.h"

#include <memory>

// The map style as the settings see it; the maps layer's style base class
// implements it.
class IPrefsStyle {
public:
    virtual ~IPrefsStyle() = default;
    // The style's MapStyleId.
    virtual int GetStyleId() const = 0;
    // Read or write the style's own values in the open settings key.
    virtual void LoadSettings(const RegistryKey& key) = 0;
    virtual void SaveSettings(const RegistryKey& key) = 0;
};

// The benchmark history that every settings object embeds, kept in its own
// value under the same key.
class IPrefsHistory {
public:
    virtual ~IPrefsHistory() = default;
    virtual void LoadPrefs(const RegistryKey& key) = 0;
    virtual void SavePrefs(const RegistryKey& key) = 0;
};

// A new style with default settings for a MapStyleId.
using PrefsStyleFactory = std::unique_ptr<IPrefsStyle> (*)(int styleId);
using PrefsHistoryFactory = std::unique_ptr<IPrefsHistory> (*)();
