#pragma once
// Raises a boolean for the length of a scope; an inner scope over a flag already raised does not
// lower it at its end.
namespace U {

class CFlagScope {
public:
    CFlagScope(bool& flag, bool raise) : m_flag(flag), m_wasRaised(flag), m_raised(raise) {
        if (raise)
            flag = true;
    }
    virtual ~CFlagScope() {
        if (m_raised && !m_wasRaised)
            m_flag = false;
    }
    CFlagScope(const CFlagScope&) = delete;
    CFlagScope& operator=(const CFlagScope&) = delete;

private:
    bool& m_flag;
    bool m_wasRaised;
    bool m_raised;
};

} // namespace U
