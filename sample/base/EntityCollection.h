#pragma once
// The entity selector: a small tree of (kind, id, flags) labels naming entities of a wave and, for
// each, the attribute bits meant. Every entity's Assign copies from its source only what the
// selector asks for; a selector equal to AllEntities() asks for everything.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace SL {

// Two ids agree when they are equal or either is -1 (any).
struct CEntityIdConstraint {
    static bool Agree(std::int32_t a, std::int32_t b) { return a == b || a == -1 || b == -1; }
};

class CEntityCollection {
public:
    // One label: entity kind (-1 root, 0 wave, 1 channel, 2 envelope, 3 loop), which entity of that
    // kind (-1 any), and the attribute bits meant (0 all of them).
    struct CNode {
        std::int32_t Kind = -1;
        std::int32_t Id = -2;
        std::int32_t Flags = 0;

        friend auto operator<=>(const CNode&, const CNode&) = default;
    };

    struct CTreeNode {
        CNode label;
        CTreeNode* parent = nullptr;
        std::vector<std::unique_ptr<CTreeNode>> children;

        bool IsLeaf() const { return children.empty(); }
    };

    // The root alone; Append adds below it.
    CEntityCollection();
    // A deep copy of the tree; the copy has no positions, so Append on it adds nothing.
    CEntityCollection(const CEntityCollection& other);
    CEntityCollection& operator=(const CEntityCollection& other);
    ~CEntityCollection();

    void Clear();

    // Adds a child with the label below every position and moves the position onto it; returns the
    // last label created, null when there are no positions.
    CNode* Append(std::int32_t kind, std::int32_t id, std::int32_t flags);
    CEntityCollection& SelectWave(std::int32_t id);
    CEntityCollection& Select(std::int32_t id);
    CEntityCollection& SelectEnvelope(std::int32_t id);
    CEntityCollection& SelectLoop(std::int32_t id);
    // Writes the flags into the label of every position.
    CEntityCollection& SetFlags(std::int32_t flags);

    // Node count, root included.
    int Size() const;
    bool IsRootOnly() const { return Size() == 1; }
    bool IsEqual(const CEntityCollection& other) const;
    // Some path of this selector overlaps some path of the other.
    bool Matches(const CEntityCollection& other, bool strict = false) const;
    // Every path of the other is covered by some path of this selector.
    bool Covers(const CEntityCollection& other, bool strict = false) const;
    // Nesting rules: waves under the root, channels and loops under the root or a wave, envelopes
    // under the root, a wave or a channel.
    bool IsValidTree() const;

    // The leaves in pre-order, optionally of one kind only (-1 any); a root alone is no leaf.
    std::vector<const CTreeNode*> Leaves(std::int32_t kind = -1) const;

    // The leftmost leaf (reached from the root by first children), for selectors of one chain.
    CNode LeftmostLabel() const;
    std::int32_t LeftmostFlags() const;
    CNode SetLeftmostFlags(std::int32_t flags);
    CNode ReplaceNonZeroLeftmostFlags(std::int32_t flags);
    bool IsRootOnlyOrWholeLeftmost() const;

    // A selector holding the chain root -> the leaf's ancestors -> the leaf.
    static CEntityCollection PathSelector(const CTreeNode* leaf);

    // Merges duplicate siblings and sorts every level by label.
    void Canonicalize();
    // Adds copies of the other selector's subtrees below this root.
    void Add(const CEntityCollection& other);
    // The paths of a covered by some path of b.
    static CEntityCollection Restrict(const CEntityCollection& a, const CEntityCollection& b);
    // Moves every subtree rooted at a node of the kind up to the root; other paths stay as chains.
    void LiftKind(std::int32_t kind);

    const CTreeNode& Root() const { return *m_root; }

    // "Kind, id, flags" and a newline.
    static void PrintLabel(std::ostream& out, const CNode& label);
    // ", " and the kind's change text; nothing for flags -1.
    static void PrintChanges(std::ostream& out, std::int32_t kind, std::int32_t flags);

private:
    std::shared_ptr<CTreeNode> m_root;
    std::vector<CTreeNode*> m_positions;
};

// The selector that means everything (the root alone).
const CEntityCollection& AllEntities();

} // namespace SL
