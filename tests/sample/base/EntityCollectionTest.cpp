/*
 * Tests a tree of labels (kind, id, flags) below a fixed root. Selectors are built as single
 * chains through Append or as sibling leaves through Add, and adding merges and sorts the
 * children. The tests then check how two trees relate through Matches, Covers and IsEqual. They
 * also check that copies carry no building position, that Restrict and LiftKind reshape a tree,
 * and how leaves, leftmost flags and printed labels come out.
 */
#include "sample/base/EntityCollection.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <vector>

namespace {

using SL::CEntityCollection;
using Label = CEntityCollection::CNode;

// root -> first -> second ... as one chain.
CEntityCollection Chain(std::initializer_list<Label> labels) {
    // Each Append goes below the node appended before it, so the labels form one path from the
    // root in the order given.
    CEntityCollection selector;
    for (const Label& label : labels)
        selector.Append(label.Kind, label.Id, label.Flags);
    return selector;
}

// root -> each label as a sibling leaf.
CEntityCollection Siblings(std::initializer_list<Label> labels) {
    // Each label is added as a one-node chain, which makes it a direct child of the root. Add
    // merges and sorts as it goes, as the canonicalization test shows.
    CEntityCollection selector;
    for (const Label& label : labels)
        selector.Add(Chain({label}));
    return selector;
}

// Gives the labels of the direct children only, in stored order, which after Add is the sorted
// order.
std::vector<Label> ChildLabels(const CEntityCollection::CTreeNode& node) {
    std::vector<Label> labels;
    for (const auto& child : node.children)
        labels.push_back(child->label);
    return labels;
}

// A collection holding only its root is equal to AllEntities and covers it, but Matches still
// answers false for it. The root's label is fixed as {-1, -2, 0}.
TEST(EntityCollection, RootOnlySelectorsAreEverything) {
    const CEntityCollection root;
    EXPECT_TRUE(root.IsEqual(SL::AllEntities()));
    EXPECT_TRUE(root.IsRootOnly());
    EXPECT_FALSE(root.Matches(SL::AllEntities()));
    EXPECT_TRUE(root.Covers(SL::AllEntities()));
    EXPECT_EQ(root.Root().label, (Label{-1, -2, 0}));
    EXPECT_FALSE(Chain({{1, 0, 0}}).IsEqual(SL::AllEntities()));
}

TEST(EntityCollection, MatchesAndCovers) {
    struct Case {
        CEntityCollection a, b;
        bool matches, covers;
    };
    // Id -1 matches any id. Flags match when they share a bit: 0x30 and 0x10 share one, while 0x20
    // and 0x10 share none. Flags 0 act as all flags, so {1,-1,0} covers {1,3,0x10}, but {1,3,0x10}
    // does not cover {1,3,0}. A different kind or id never matches.
    const Case cases[] = {
        {Chain({{1, -1, 0}}), Chain({{1, 3, 0x10}}), true, true},
        {Chain({{1, 3, 0x20}}), Chain({{1, 3, 0x10}}), false, false},
        {Chain({{1, 3, 0x30}}), Chain({{1, 3, 0x10}}), true, true},
        {Chain({{1, 3, 0x10}}), Chain({{1, 3, 0}}), true, false},
        {Chain({{1, 3, 0x10}}), Chain({{1, 4, 0x10}}), false, false},
        {Chain({{1, 3, 0x10}}), Chain({{2, 3, 0x10}}), false, false},
        // A leaf asking for everything meets a whole subtree; a subtree never covers a leaf.
        {Chain({{0, 0, 0}}), Chain({{0, 0, 0}, {1, 2, 0x10}}), true, true},
        {Chain({{0, 0, 0}, {1, 2, 0x10}}), Chain({{0, 0, 0}}), true, false},
        {Chain({{0, -1, 0}, {1, 2, 0x30}}), Chain({{0, 0, 0}, {1, -1, 0x10}}), true, true},
        {Chain({{0, -1, 0}, {1, 2, 0x30}}), Chain({{0, 0, 0}, {1, -1, 0x40}}), false, false},
        {Siblings({{2, 0, 0x10}, {3, 0, 0}}), Siblings({{3, 0, 0x40}, {2, 0, 0x10}}), true, true},
        {Siblings({{2, 0, 0x10}}), Siblings({{3, 0, 0x40}, {2, 0, 0x10}}), true, false},
    };
    // Matches is checked in both directions because it must be symmetric. Covers is checked in one
    // direction only, since it is not symmetric.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].a.Matches(cases[i].b), cases[i].matches) << "case " << i;
        EXPECT_EQ(cases[i].b.Matches(cases[i].a), cases[i].matches) << "case " << i << " reversed";
        EXPECT_EQ(cases[i].a.Covers(cases[i].b), cases[i].covers) << "case " << i;
    }
    // Strict matching refuses a leaf against a subtree.
    EXPECT_FALSE(Chain({{0, 0, 0}}).Matches(Chain({{0, 0, 0}, {1, 2, 0x10}}), true));
}

TEST(EntityCollection, CanonicalizeMergesAndSorts) {
    // The two leaves {1,2} share kind and id, so their flags are ORed: 0x10 | 0x20 = 0x30. The
    // children then come out sorted, with id 1 ahead of id 2.
    CEntityCollection selector = Siblings({{1, 2, 0x10}, {1, 2, 0x20}, {1, 1, 0}});
    EXPECT_EQ(ChildLabels(selector.Root()), (std::vector<Label>{{1, 1, 0}, {1, 2, 0x30}}));

    // Flags 0 are never merged; inner nodes with the same label pool their children.
    CEntityCollection zeros = Siblings({{2, 0, 0}, {2, 0, 0}});
    // The size counts the root, so 3 means that both flag-0 leaves were kept apart.
    EXPECT_EQ(zeros.Size(), 3);
    CEntityCollection inner = Chain({{0, 0, 0}, {1, 2, 0x10}});
    inner.Add(Chain({{0, 0, 0}, {1, 2, 0x20}}));
    inner.Add(Chain({{0, 0, 0}, {1, 0, 0x1}}));
    // All three chains start with {0,0,0}, so they share one inner node and their leaves meet
    // beneath it, merged and sorted.
    ASSERT_EQ(inner.Root().children.size(), 1u);
    EXPECT_EQ(ChildLabels(*inner.Root().children.front()), (std::vector<Label>{{1, 0, 0x1}, {1, 2, 0x30}}));
    EXPECT_TRUE(inner.IsValidTree());
}

TEST(EntityCollection, CopiesHaveNoPositions) {
    CEntityCollection selector;
    // SelectWave(0) leaves the collection positioned on a {0,0,0} node, as the later IsEqual
    // against the chain shows.
    selector.SelectWave(0);
    CEntityCollection copy(selector);
    // A copy has no building position, so Append returns nullptr and adds nothing: the size stays
    // at root plus one node.
    EXPECT_EQ(copy.Append(1, 0, 0), nullptr);
    EXPECT_EQ(copy.Size(), 2);
    EXPECT_TRUE(copy.IsEqual(selector));
    // The original keeps building below its position.
    selector.Select(3).SetFlags(0x10);
    EXPECT_TRUE(selector.IsEqual(Chain({{0, 0, 0}, {1, 3, 0x10}})));
    // LeftmostFlags reads the flags of the leftmost leaf, here the {1,3} node just given 0x10.
    EXPECT_EQ(selector.LeftmostFlags(), 0x10);
    EXPECT_EQ(copy.Size(), 2);
}

TEST(EntityCollection, RestrictKeepsCoveredPaths) {
    CEntityCollection changes = Siblings({{2, 0, 0x10}, {3, 0, 0x40}, {1, 1, 0}});
    // Restrict keeps only the paths of changes that the second tree covers. Flags 0 in {2,0,0}
    // take in {2,0,0x10}. {0,0,0} covers none of the paths, so the result is only the root. Id -1
    // in {1,-1,0} keeps {1,1,0}.
    const CEntityCollection envelope = CEntityCollection::Restrict(changes, Chain({{2, 0, 0}}));
    EXPECT_TRUE(envelope.IsEqual(Chain({{2, 0, 0x10}})));
    EXPECT_TRUE(CEntityCollection::Restrict(changes, Chain({{0, 0, 0}})).IsRootOnly());
    const CEntityCollection channels = CEntityCollection::Restrict(changes, Chain({{1, -1, 0}}));
    EXPECT_TRUE(channels.IsEqual(Chain({{1, 1, 0}})));
}

TEST(EntityCollection, LiftKindMovesSubtreesToTheRoot) {
    // LiftKind moves the subtree under each node of kind 2 up to the root and drops the path above
    // it, here {0,0,0} and {1,1,0}.
    CEntityCollection selector = Chain({{0, 0, 0}, {1, 1, 0}, {2, 0, 0x10}});
    selector.LiftKind(2);
    EXPECT_TRUE(selector.IsEqual(Chain({{2, 0, 0x10}})));

    // Paths without the kind stay as chains beside the lifted subtrees.
    CEntityCollection mixed = Chain({{0, 0, 0}, {2, 0, 0x10}});
    mixed.Add(Chain({{0, 0, 0}, {1, 1, 0x20}}));
    mixed.LiftKind(2);
    CEntityCollection expected = Chain({{0, 0, 0}, {1, 1, 0x20}});
    expected.Add(Chain({{2, 0, 0x10}}));
    EXPECT_TRUE(mixed.IsEqual(expected));
}

TEST(EntityCollection, LeavesLeftmostAndPrinting) {
    CEntityCollection selector = Siblings({{3, 0, 0x40}, {2, 0, 0x10}});
    // The leaves come in sorted order, so {2,0,0x10} comes first although it was given second.
    const auto leaves = selector.Leaves();
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(leaves[0]->label, (Label{2, 0, 0x10}));
    // Leaves(3) returns only the leaves of that kind.
    EXPECT_EQ(selector.Leaves(3).size(), 1u);
    EXPECT_TRUE(CEntityCollection::PathSelector(leaves[1]).IsEqual(Chain({{3, 0, 0x40}})));
    // These calls change the leftmost leaf and return its new label. The flags go from 0x10 to
    // 0x20, and then to 0.
    EXPECT_EQ(selector.ReplaceNonZeroLeftmostFlags(0x20), (Label{2, 0, 0x20}));
    EXPECT_EQ(selector.SetLeftmostFlags(0), (Label{2, 0, 0}));
    EXPECT_TRUE(selector.IsRootOnlyOrWholeLeftmost());
    EXPECT_EQ(CEntityCollection().LeftmostFlags(), 0);
    // A kind-0 node below a kind-1 node fails IsValidTree. The reverse order passed in the
    // canonicalization test.
    EXPECT_FALSE(Chain({{1, 0, 0}, {0, 0, 0}}).IsValidTree());

    std::ostringstream out;
    CEntityCollection::PrintLabel(out, Label{2, 0, 16});
    CEntityCollection::PrintChanges(out, 3, 0x60);
    CEntityCollection::PrintChanges(out, 2, -1);
    CEntityCollection::PrintChanges(out, -1, 0);
    // PrintLabel writes a kind name, the id and the flags, then a newline. PrintChanges writes
    // flag names for kind 3 with 0x60 and nothing for kind 2 with -1, and it writes Invalid for
    // kind -1.
    EXPECT_EQ(out.str(), "Envelope, 0, 16\n, (LoopFrame)(JumpFrame), Invalid");
}

} // namespace
