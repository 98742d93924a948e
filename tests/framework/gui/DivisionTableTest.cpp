/*
 * Item counts sit in a flat table where entries starting with '-' are headings and the other
 * entries are counts. The counts are summed, and an item index maps to the heading path of the
 * count that covers it.
 */
#include <gtest/gtest.h>

#include "framework/gui/OskDivisionTable.h"

namespace {

TEST(OskDivisionTable, CountsAndPaths) {
    const std::vector<std::string> table = {"-Drums", "-Kicks", "3",   "-Drums", "-Snares",
                                            "2",      "4",      "-Fx", "1"};
    EXPECT_EQ(COskDivisionTable::CountSum(table), 10);
    // Counts 3, 2, 4 and 1 cover indexes 0–2, 3–4, 5–8 and 9. The 4 follows the 2 with no headings
    // of its own, so its indexes get an empty path, and 10 lies past every count.
    struct Case {
        std::int32_t index;
        const char* path;
    } const cases[] = {{0, "Drums/Kicks/"},
                       {2, "Drums/Kicks/"},
                       {3, "Drums/Snares/"},
                       {4, "Drums/Snares/"},
                       {5, ""},
                       {8, ""},
                       {9, "Fx/"},
                       {10, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(COskDivisionTable::Path(table, c.index, "/"), c.path) << c.index;
    EXPECT_EQ(COskDivisionTable::CountOf("12abc"), 12);
    // Leading digits are read and the rest ignored. A number too big for 32 bits clamps to
    // 2147483647.
    EXPECT_EQ(COskDivisionTable::CountOf("99999999999"), 2147483647);
    EXPECT_FALSE(COskDivisionTable::IsCountEntry(""));
    // Two clamped counts sum to 4294967294, so the sum is carried wider than 32 bits.
    EXPECT_EQ(COskDivisionTable::CountSum({"99999999999", "99999999999"}), 4294967294LL);
}

} // namespace
