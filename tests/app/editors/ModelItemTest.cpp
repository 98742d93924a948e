/*
 * Checks that model ids are handed out consecutively and wrap past the int32 maximum to 2. Checks
 * that lists find items by id across insert and erase. Checks that an editor's typed modifier
 * finds only its own item type and that a rebuild keeps selection and the current item by id.
 */
#include <gtest/gtest.h>

#include <limits>

#include "EditorFixture.h"
#include "app/editors/FreeRectsCache.h"

namespace {

using namespace qmtest;

// A model item of no editor's type, used to show that typed lookups skip it.
class OtherItem : public AModelItem {};

TEST(ModelItems, IdsAreConsecutivePositiveAndSkip0And1AtTheWrap) {
    const std::int32_t before = AModelItem::PeekNextId();
    {
        OtherItem a;
        OtherItem b;
        EXPECT_EQ(b.Id(), a.Id() + 1);
    }
    // The next ids run max−1, then max, then wrap past 0 and 1 to 2 and 3. The counter is global,
    // so it is restored at the end.
    AModelItem::SetNextId(std::numeric_limits<std::int32_t>::max() - 1);
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(OtherItem().Id());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{std::numeric_limits<std::int32_t>::max() - 1,
                                              std::numeric_limits<std::int32_t>::max(), 2, 3}));
    AModelItem::SetNextId(before);
}

TEST(ModelItems, ListFindsByIdAcrossInsertAndErase) {
    CModelItemList list;
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(list.Append(std::make_unique<OtherItem>()).Id());
    EXPECT_EQ(list.At(2)->OwnerList(), &list);
    // After inserting at 1, the order is ids[0], inserted, ids[1], ids[2], ids[3], ids[4].
    // Erase(3) then removes ids[2], which leaves ids[4] at index 4.
    const std::int32_t inserted = list.Insert(1, std::make_unique<OtherItem>()).Id();
    list.Erase(3);
    EXPECT_EQ(IndexOfModelItem(list, inserted), 1);
    EXPECT_EQ(IndexOfModelItem(list, ids[2]), -1);
    EXPECT_EQ(IndexOfModelItem(list, ids[4]), 4);
    EXPECT_EQ(FindModelItem(list, ids[0]), list.At(0));
    EXPECT_EQ(FindModelItem(list, 12345678), nullptr);
    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_EQ(IndexOfModelItem(list, ids[0]), -1);
}

struct ModelItemEditor : EditorFixture, ::testing::Test {};

TEST_F(ModelItemEditor, ModifierFindsOnlyItsOwnTypeAndClearingForgetsOldIds) {
    ASSERT_TRUE(BuildEditor({})) << Log();
    editor->Fill(3, {40, 40}, 0);
    const std::int32_t id = IdAt(1);
    EXPECT_NE(CSampleFreeRectsControl::CModifier(*editor, id).Item(), nullptr);
    EXPECT_EQ(CSampleFreeRectsControl::CModifier(*editor, 0).Item(), nullptr);
    EXPECT_EQ(CSampleFreeRectsControl::CModifier(*editor, 99999999).Item(), nullptr);
    // It lands at index 3, after the three filled items.
    editor->ModelItems().Append(std::make_unique<OtherItem>());
    const std::int32_t other = editor->ModelItems().At(3)->Id();
    EXPECT_EQ(CSampleFreeRectsControl::CModifier(*editor, other).Item(), nullptr);
    // The base-type modifier accepts any model item, so it finds what the typed one refuses.
    EXPECT_NE(AFreeRectsControl::CModelItemModifier<AModelItem>(*editor, other).Item(), nullptr);

    // Rebuilding keeps selection and current item by id.
    editor->SelectItemById(id);
    editor->SetCurrentById(IdAt(2), false);
    editor->ModelItems().Erase(3);
    editor->Rebuild(true, true);
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{id}));
    EXPECT_EQ(CurrentId(), IdAt(2));

    // Clearing through a modifier of any id empties the items, so later id lookups on the old ids
    // find nothing.
    CSampleFreeRectsControl::CModifier(*editor, 0).Clear();
    EXPECT_EQ(editor->ItemById(id), nullptr);
    EXPECT_EQ(editor->ModelItemOf(editor->Cache()->ItemAt(1)), nullptr);
}

} // namespace
