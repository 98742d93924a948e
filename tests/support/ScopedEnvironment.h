#pragma once
// One environment variable for a scope: set or unset as the test asks, and put back as it was after.
#include <cstdlib>
#include <optional>
#include <string>

namespace qmtest {

class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const char* name) : m_name(name) {
        if (const char* value = std::getenv(name))
            m_saved = value;
    }
    ScopedEnvironment(const char* name, const char* value) : ScopedEnvironment(name) { Set(value); }
    ~ScopedEnvironment() { Set(m_saved ? m_saved->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // Sets the variable, or unsets it for null.
    void Set(const char* value) {
        if (value)
            setenv(m_name, value, 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_saved;
};

} // namespace qmtest
