// The card's files read by their kind: an information file for the bytes its reader takes, however
// long it is, any other kind whole.
#include "model/CardFileInput.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CardFileInput, AnInformationFileIsReadOnlyAsFarAsItsReaderReads) {
    qmtest::TempDir dir;
    std::string content(100000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 13 % 251);
    const struct {
        const char* name;
        std::size_t read;
    } cases[] = {
        {"SONGINF2.QM0", 81},
        {"DISKINF2.QM0", 52},
        {"PATTERN.QM0", content.size()},
    };
    for (const auto& c : cases) {
        const std::string path = (dir / c.name).string();
        qmtest::WriteFile(path, content);
        std::string bytes;
        bool missing = true;
        EXPECT_TRUE(ReadCardFile(path, bytes, &missing)) << c.name;
        EXPECT_FALSE(missing) << c.name;
        EXPECT_EQ(bytes.size(), c.read) << c.name;
        EXPECT_TRUE(bytes == content.substr(0, c.read)) << c.name << ": not the file's first bytes";
    }
}

} // namespace
