#pragma once
// A framework object of its own for one test, with a log collected in memory and the number
// table "levels" (0, 10, 20, 30) that the test scripts refer to.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "framework/core/OskFramework.h"

namespace qmtest {

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::filesystem::path CoreData(const std::string& name) {
    return std::filesystem::path(QM_SOURCE_DIR) / "tests/framework/core/data" / name;
}

class ScriptFixture {
public:
    ScriptFixture() {
        m_log = new COskTextOutStringStream;
        m_framework.SetLogOut(m_log);
        auto levels = std::make_unique<COskIntegerTable>(std::vector<std::int32_t>{0, 10, 20, 30});
        levels->SetName("levels");
        m_framework.ResourceManager().AddIntegerTable(std::move(levels));
    }

    // Reads and builds; false at the first failure (the log says why).
    bool Build(const std::string& script) {
        std::istringstream in(script);
        return m_framework.ReadScript(in) && m_framework.CreateManagers();
    }

    std::string Log() const { return m_log->Text(); }
    COskFramework& Framework() { return m_framework; }
    COskBufferManager& Buffers() { return m_framework.BufferManager(); }

    COskValue* Value(const std::string& name) {
        COskValue* value = nullptr;
        return Buffers().FindValue(name, value) ? value : nullptr;
    }

private:
    COskFramework m_framework;
    COskTextOutStringStream* m_log;
};

} // namespace qmtest
