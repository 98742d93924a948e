/*
 * Tests for GT::CPairTable, a table of key and value rows with a fallback row, and for
 * GT::CEnumeration, which builds a named, ranged integer type from a static NameTable(). Lookups
 * that find nothing answer with the fallback row, which counts in Size() and in index searches by
 * its own key. CEnumerationDescription takes its range and iteration order from the named rows,
 * and constructing an enumeration from a number or a name that has no row throws
 * IRangedNumber<int>::CError carrying that range.
 */
#include "foundation/Enumeration.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CLetter : public GT::CEnumeration<CLetter> {
public:
    using GT::CEnumeration<CLetter>::CEnumeration;
    // The static local builds the table once and hands out the same instance on every call; {-1,
    // ""} is the fallback row.
    static const GT::CStringTable& NameTable() {
        static const GT::CStringTable table({{1, "A"}, {2, "B"}}, {-1, ""});
        return table;
    }
};

class CColour : public GT::CEnumeration<CColour> {
public:
    using GT::CEnumeration<CColour>::CEnumeration;
    static const GT::CStringTable& NameTable() {
        // The row for 0 is last, which shows that the range follows table order rather than
        // numeric order.
        static const GT::CStringTable table({{1, "red"}, {2, "green"}, {0, "none"}}, {-1, ""});
        return table;
    }
};

TEST(PairTableTest, LookupsAnswerWithTheFallbackRow) {
    const GT::CStringTable& table = CLetter::NameTable();
    // Three rows: the two names plus the fallback.
    EXPECT_EQ(table.Size(), 3u);
    EXPECT_EQ(table.ValueOf(3), "");
    EXPECT_EQ(table.ValueOf(1), "A");
    EXPECT_EQ(table.ValueOfKey(2), "B");
    EXPECT_EQ(table.KeyOf("C"), -1);
    EXPECT_EQ(table.KeyOf("B"), 2);
    EXPECT_EQ(table.KeyOf("b"), -1); // names compare case-sensitively
    EXPECT_EQ(table.IndexOfKey(2), 1u);
    EXPECT_EQ(table.IndexOfKey(-1), 2u); // found by default, not by comparison
    EXPECT_EQ(table.IndexOfValue(""), 2u);
    EXPECT_EQ(table.RowOfValue("A").first, 1);
}

TEST(PairTableTest, DuplicatesTakeTheFirstRowAndAssignReplaces) {
    // Key 2 appears twice; lookups take the first row, so ValueOf(2) is 3, not 99.
    GT::CPairTable<int, int> loopModes({{0, 0}, {1, 1}, {2, 3}, {3, 7}, {2, 99}}, {-1, -1});
    EXPECT_EQ(loopModes.ValueOf(2), 3);
    EXPECT_EQ(loopModes.ValueOf(3), 7);
    EXPECT_EQ(loopModes.ValueOf(4), -1);
    EXPECT_EQ(loopModes.KeyOf(7), 3);

    // Assign drops every old row and the old fallback; size 2 is the new row plus the new
    // fallback, so ValueOf(1) now answers the new fallback value 0.
    loopModes.Assign({{5, 50}}, {0, 0});
    EXPECT_EQ(loopModes.Size(), 2u);
    EXPECT_EQ(loopModes.ValueOf(5), 50);
    EXPECT_EQ(loopModes.ValueOf(1), 0);

    const std::pair<int, int> rows[] = {{1, 10}, {2, 20}};
    // Built from a pointer and a count of two rows; unmatched keys answer the fallback value -5.
    GT::CPairTable<int, int> fromArray(rows, 2, {0, -5});
    EXPECT_EQ(fromArray.ValueOf(2), 20);
    EXPECT_EQ(fromArray.ValueOf(9), -5);

    // With no rows, the fallback is the only entry, at index 0.
    GT::CPairTable<int, int> onlyFallback({}, {-1, 4});
    EXPECT_EQ(onlyFallback.IndexOfKey(-1), 0u);
    EXPECT_EQ(onlyFallback.ValueOf(0), 4);
}

TEST(EnumerationDescriptionTest, RangeAndIterationFollowTableOrder) {
    const auto& description = CLetter::StaticDescription();
    EXPECT_EQ(description.Minimum(), 1);
    EXPECT_EQ(description.Maximum(), 2);
    EXPECT_EQ(description.Step(), 1);
    EXPECT_EQ(description.Name(2), "B");
    // An unnamed value answers the fallback name, the empty string.
    EXPECT_EQ(description.Name(7), "");

    auto collect = [](const GT::IRangedNumberDescription<int>& d) {
        std::vector<int> values;
        auto it = d.CreateIterator();
        while (it->HasNext())
            values.push_back(it->Next());
        return values;
    };
    EXPECT_EQ(collect(description), (std::vector<int>{1, 2}));
    // Not sorted: the last named row is the maximum.
    EXPECT_EQ(CColour::StaticDescription().Maximum(), 0);
    EXPECT_EQ(collect(CColour::StaticDescription()), (std::vector<int>{1, 2, 0}));

    // A table with only a fallback row gives a range of 0 to 0 and an iterator with nothing to
    // yield.
    GT::CStringTable empty({}, {-1, ""});
    GT::CEnumerationDescription emptyDescription(empty);
    EXPECT_EQ(emptyDescription.Minimum(), 0);
    EXPECT_EQ(emptyDescription.Maximum(), 0);
    EXPECT_TRUE(collect(emptyDescription).empty());
}

TEST(EnumerationTest, ConstructionChecksTheName) {
    // The default value is 1, CLetter's first and lowest name.
    EXPECT_EQ(CLetter().Value(), 1);
    EXPECT_EQ(CLetter(2).Value(), 2);
    EXPECT_EQ(CLetter(std::string("B")).Value(), 2);
    EXPECT_EQ(CLetter(2).ToString(), "B");

    try {
        CLetter invalid(3);
        FAIL() << "no error for an unnamed value";
    } catch (const GT::IRangedNumber<int>::CError& error) {
        // The error carries the description's range, 1 to 2 for CLetter.
        EXPECT_EQ(error.Minimum(), 1);
        EXPECT_EQ(error.Maximum(), 2);
    }
    EXPECT_THROW(CLetter(std::string("C")), GT::IRangedNumber<int>::CError);
    // The fallback row's key and name do not count as valid values.
    EXPECT_THROW(CLetter(-1), GT::IRangedNumber<int>::CError);
    EXPECT_THROW(CLetter(std::string("")), GT::IRangedNumber<int>::CError);
}

TEST(EnumerationTest, VirtualOperations) {
    CLetter a(1);
    EXPECT_TRUE(a.IsValidValue(2));
    EXPECT_FALSE(a.IsValidValue(3));
    EXPECT_EQ(&a.Description(), &CLetter::StaticDescription());

    // Create returns a new object of the same dynamic type and throws for an unnamed value, just
    // as the constructor does.
    const auto created = a.Create(2);
    EXPECT_EQ(created->Value(), 2);
    EXPECT_NE(dynamic_cast<CLetter*>(created.get()), nullptr);
    EXPECT_THROW(a.Create(5), GT::IRangedNumber<int>::CError);
    EXPECT_EQ(a.CreateFromName("B")->Value(), 2);
    EXPECT_THROW(a.CreateFromName("Z"), GT::IRangedNumber<int>::CError);

    a.Assign(*created);
    EXPECT_EQ(a.Value(), 2);
    // Self-assignment leaves the value unchanged.
    a.Assign(a);
    EXPECT_EQ(a.Value(), 2);
    CColour red(1);
    // Assigning from a different enumeration type is ignored, not converted.
    a.Assign(red); // another enumeration: no change
    EXPECT_EQ(a.Value(), 2);

    CLetter copy(a);
    EXPECT_EQ(copy.Value(), 2);
    EXPECT_TRUE(copy == a);
    copy = CLetter(1);
    EXPECT_FALSE(copy == a);
}

} // namespace
