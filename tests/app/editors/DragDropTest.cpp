/*
 * Checks how a drag-and-drop operator reads a kind, a number and a file flag from a drag's text,
 * and how it writes its own payload text.
 */
#include <gtest/gtest.h>

#include "app/editors/DragDropOperator.h"

namespace {

TEST(DragDrop, TargetsReadKindNumberAndFileFlagFromTheDataText) {
    struct Case {
        const char* prefix;
        const char* text;
        CDragDropOperator::CDragData expected;
    };
    // In these cases the number is read only when the kind equals the operator's prefix and a
    // slash closes the text; a "file" kind sets the flag, and text without a colon gives an empty
    // kind.
    const Case cases[] = {
        {"dragPattern", "dragPattern:12/", {"dragPattern", 12, false}},
        {"dragPattern", "dragPattern:12", {"dragPattern", 0, false}},
        {"dragPattern", "other:5/", {"other", 0, false}},
        {"dragPattern", "file:/home/u/a.mid", {"file", 0, true}},
        {"dragPattern", "nocolon", {"", 0, false}},
        {"<unknown>:", "<unknown>:7/", {"<unknown>", 0, false}},
        {"<unknown>:", "file:/x", {"file", 0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CDragDropOperator op(true, true, c.prefix);
        const CDragDropOperator::CDragData data = op.ParseData(c.text);
        EXPECT_EQ(data.kind, c.expected.kind);
        EXPECT_EQ(data.number, c.expected.number);
        EXPECT_EQ(data.file, c.expected.file);
    }
    // PayloadText(5) writes the prefix, a colon, the number and a slash; with an empty prefix only
    // "5/" is left.
    EXPECT_EQ(CDragDropOperator(true, false, "dragPattern").PayloadText(5), "dragPattern:5/");
    EXPECT_EQ(CDragDropOperator(true, false, "").PayloadText(5), "5/");
}

} // namespace
