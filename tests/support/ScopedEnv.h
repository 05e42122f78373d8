#pragma once
// Sets (or unsets, with nullptr) an environment variable for one scope and
// puts the previous value back afterwards.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        Set(value ? std::optional<std::string>(value) : std::nullopt);
    }
    ~ScopedEnv() { Set(m_old); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value)
            setenv(m_name.c_str(), value->c_str(), 1);
        else
            unsetenv(m_name.c_str());
        tzset(); // so that a change of TZ takes effect
    }
    std::string m_name;
    std::optional<std::string> m_old;
};
