/*
 * Builds, compares and rewrites entity selectors, which are kept as label trees under a root.
 * Select calls grow a chain through the position list, which starts on the root and follows each
 * Append; copies, assignment, Restrict's result and LiftKind leave no positions. Matches and
 * Covers pair the roots' children by kind and agreeing id, and recurse where both sides have
 * children. Add, Restrict and LiftKind end in Canonicalize, which merges siblings and sorts each
 * level.
 */
#include "sample/base/EntityCollection.h"

#include "sample/base/Entity.h"
#include "sample/base/Envelope.h"
#include "sample/base/Loop.h"

#include <algorithm>
#include <functional>

namespace SL {

namespace {

using CTreeNode = CEntityCollection::CTreeNode;
using NodeList = std::vector<std::unique_ptr<CTreeNode>>;

// Parent pointers in the copy point into the copy, so the result never links back into the source
// tree; the caller supplies the top node's parent.
std::unique_ptr<CTreeNode> CopySubtree(const CTreeNode& source, CTreeNode* parent) {
    auto copy = std::make_unique<CTreeNode>();
    copy->label = source.label;
    copy->parent = parent;
    copy->children.reserve(source.children.size());
    for (const auto& child : source.children)
        copy->children.push_back(CopySubtree(*child, copy.get()));
    return copy;
}

// The returned raw pointer stays valid when later push_backs move the vector, because only the
// owning unique_ptrs move, not the nodes.
CTreeNode* AddChild(CTreeNode& parent, const CEntityCollection::CNode& label) {
    auto node = std::make_unique<CTreeNode>();
    node->label = label;
    node->parent = &parent;
    parent.children.push_back(std::move(node));
    return parent.children.back().get();
}

int CountNodes(const CTreeNode& node) {
    int count = 1;
    for (const auto& child : node.children)
        count += CountNodes(*child);
    return count;
}

// Compares labels and child order level by level, so two selectors with the same paths in a
// different order differ unless both went through Canonicalize.
bool SameShape(const CTreeNode& a, const CTreeNode& b) {
    if (a.label != b.label || a.children.size() != b.children.size())
        return false;
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (!SameShape(*a.children[i], *b.children[i]))
            return false;
    return true;
}

// Leaf flags 0 stand for every attribute. Example: leaves {2, 0, 0x1} and {2, -1, 0x3} match,
// because the ids agree and 0x1 & 0x3 is non-zero. A leaf facing an inner node matches only when
// not strict and the leaf's flags are 0, so a whole entity overlaps its sub-entities.
bool MatchRanges(const NodeList& a, const NodeList& b, bool strict) {
    for (const auto& p : a) {
        for (const auto& s : b) {
            if (p->label.Kind != s->label.Kind || !CEntityIdConstraint::Agree(p->label.Id, s->label.Id))
                continue;
            const bool pLeaf = p->IsLeaf();
            const bool sLeaf = s->IsLeaf();
            if (pLeaf && sLeaf) {
                if (p->label.Flags == 0 || s->label.Flags == 0 || (p->label.Flags & s->label.Flags) != 0)
                    return true;
            } else if (!pLeaf && !sLeaf) {
                if (MatchRanges(p->children, s->children, strict))
                    return true;
            } else if (!strict) {
                if ((pLeaf ? p->label.Flags : s->label.Flags) == 0)
                    return true;
            }
        }
    }
    return false;
}

// Every node q of y needs some node s of x with equal kind and agreeing id. Between two leaves, s
// with flags 0 covers anything, while q with flags 0 is covered only by such an s; otherwise all
// of q's bits must lie in s's, so s 0x3 covers q 0x1 but not q 0x4.
bool CoverRanges(const NodeList& x, const NodeList& y, bool strict) {
    for (const auto& q : y) {
        bool covered = false;
        for (const auto& s : x) {
            if (s->label.Kind != q->label.Kind || !CEntityIdConstraint::Agree(s->label.Id, q->label.Id))
                continue;
            const bool sLeaf = s->IsLeaf();
            const bool qLeaf = q->IsLeaf();
            // A leaf s facing an inner q covers it only when not strict and only as a whole
            // entity; an inner s facing a leaf q leaves covered false.
            if (sLeaf && qLeaf)
                covered =
                    s->label.Flags == 0 || (q->label.Flags != 0 && (q->label.Flags & ~s->label.Flags) == 0);
            else if (!sLeaf && !qLeaf)
                covered = CoverRanges(s->children, q->children, strict);
            else if (sLeaf)
                covered = !strict && s->label.Flags == 0;
            if (covered)
                break;
        }
        if (!covered)
            return false;
    }
    return true;
}

// Folds later siblings into the first one with the same kind and exact id (-1 does not agree
// here). Two leaves with non-zero flags OR their flags, and two inner nodes pool their children.
// Example: {3, 1, 0x1} and {3, 1, 0x4} become {3, 1, 0x5}. Leaves with flags 0 and leaf/inner
// pairs stay apart.
void MergeLevel(CTreeNode& parent, std::vector<const CTreeNode*>& erased) {
    auto& list = parent.children;
    for (std::size_t i = 0; i < list.size(); ++i) {
        CTreeNode& p = *list[i];
        for (std::size_t j = i + 1; j < list.size();) {
            CTreeNode& q = *list[j];
            bool erase = false;
            if (q.label.Kind == p.label.Kind && q.label.Id == p.label.Id) {
                if (p.IsLeaf() && q.IsLeaf() && p.label.Flags != 0 && q.label.Flags != 0) {
                    p.label.Flags |= q.label.Flags;
                    erase = true;
                } else if (!p.IsLeaf() && !q.IsLeaf()) {
                    for (auto& child : q.children) {
                        child->parent = &p;
                        p.children.push_back(std::move(child));
                    }
                    q.children.clear();
                    erase = true;
                }
            }
            // j does not advance after an erase, because the next sibling slides into slot j.
            // Erased addresses are only compared afterwards, never dereferenced.
            if (erase) {
                erased.push_back(list[j].get());
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
            } else {
                ++j;
            }
        }
    }
    // Recursion runs only after this level is finished, so children pooled from several nodes are
    // merged among themselves too.
    for (auto& child : list)
        MergeLevel(*child, erased);
}

// Labels order by kind, then id, then flags, so {0, 1, 0} sorts before {1, -1, 0}; the stable sort
// keeps equal labels in their order.
void SortLevels(CTreeNode& node) {
    std::stable_sort(node.children.begin(), node.children.end(),
                     [](const auto& a, const auto& b) { return a->label < b->label; });
    for (auto& child : node.children)
        SortLevels(*child);
}

void CollectLeaves(const CTreeNode& node, std::int32_t kind, std::vector<const CTreeNode*>& out) {
    for (const auto& child : node.children) {
        if (child->IsLeaf()) {
            if (kind == -1 || child->label.Kind == kind)
                out.push_back(child.get());
        } else {
            CollectLeaves(*child, kind, out);
        }
    }
}

// Appends copies of the labels from below the root down to the leaf as a chain under parent.
void AppendPath(CTreeNode& parent, const CTreeNode* leaf) {
    // The walk stops at the first node without a parent, so that root is left out, and a leaf that
    // is itself a root adds nothing.
    std::vector<const CTreeNode*> chain;
    for (const CTreeNode* node = leaf; node && node->parent; node = node->parent)
        chain.push_back(node);
    CTreeNode* at = &parent;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        at = AddChild(*at, (*it)->label);
}

// Searches in pre-order below node and never inside a match, so same-kind nodes nested in the
// first match are reached only through it.
CTreeNode* FindKind(CTreeNode& node, std::int32_t kind) {
    for (auto& child : node.children) {
        if (child->label.Kind == kind)
            return child.get();
        if (CTreeNode* found = FindKind(*child, kind))
            return found;
    }
    return nullptr;
}

// The root kind -1 must sit at the top and nowhere else. Example: root -> channel 2 -> envelope 0
// passes, root -> channel 2 -> loop 1 fails, and any kind outside -1..3 fails.
bool ValidNesting(const CTreeNode& node, std::int32_t parentKind, bool top) {
    const std::int32_t kind = node.label.Kind;
    bool ok = false;
    switch (kind) {
    case kKindInvalid:
        ok = top;
        break;
    case kKindWave:
        ok = !top && parentKind == kKindInvalid;
        break;
    case kKindChannel:
    case kKindLoop:
        ok = !top && (parentKind == kKindInvalid || parentKind == kKindWave);
        break;
    case kKindEnvelope:
        ok = !top && (parentKind == kKindInvalid || parentKind == kKindWave || parentKind == kKindChannel);
        break;
    default:
        ok = false;
    }
    if (!ok)
        return false;
    for (const auto& child : node.children)
        if (!ValidNesting(*child, kind, false))
            return false;
    return true;
}

// On a root-only tree this returns the root itself, so the leftmost label is then the root's.
const CTreeNode* Leftmost(const CTreeNode& root) {
    const CTreeNode* node = &root;
    while (!node->children.empty())
        node = node->children.front().get();
    return node;
}

} // namespace

// The only position starts on the root, so the first Select call adds a top-level label.
CEntityCollection::CEntityCollection() : m_root(std::make_shared<CTreeNode>()) {
    m_positions.push_back(m_root.get());
}

// With m_positions empty, SetFlags on a copy also writes nothing.
CEntityCollection::CEntityCollection(const CEntityCollection& other)
    : m_root(std::shared_ptr<CTreeNode>(CopySubtree(*other.m_root, nullptr))) {}

CEntityCollection& CEntityCollection::operator=(const CEntityCollection& other) {
    if (this != &other) {
        m_root = std::shared_ptr<CTreeNode>(CopySubtree(*other.m_root, nullptr));
        m_positions.clear();
    }
    return *this;
}

CEntityCollection::~CEntityCollection() {
    Clear();
}

void CEntityCollection::Clear() {
    m_positions.clear();
    m_root.reset();
}

// Example: on a new selector, SelectWave(1).Select(2).SetFlags(0x4) grows root -> wave 1 ->
// channel 2 and writes 0x4 on channel 2 only, where the position ends.
CEntityCollection::CNode* CEntityCollection::Append(std::int32_t kind, std::int32_t id, std::int32_t flags) {
    CNode* last = nullptr;
    for (CTreeNode*& position : m_positions) {
        position = AddChild(*position, CNode{kind, id, flags});
        last = &position->label;
    }
    return last;
}

CEntityCollection& CEntityCollection::SelectWave(std::int32_t id) {
    Append(kKindWave, id, 0);
    return *this;
}
CEntityCollection& CEntityCollection::Select(std::int32_t id) {
    Append(kKindChannel, id, 0);
    return *this;
}
CEntityCollection& CEntityCollection::SelectEnvelope(std::int32_t id) {
    Append(kKindEnvelope, id, 0);
    return *this;
}
CEntityCollection& CEntityCollection::SelectLoop(std::int32_t id) {
    Append(kKindLoop, id, 0);
    return *this;
}

CEntityCollection& CEntityCollection::SetFlags(std::int32_t flags) {
    for (CTreeNode* position : m_positions)
        position->label.Flags = flags;
    return *this;
}

int CEntityCollection::Size() const {
    return CountNodes(*m_root);
}

bool CEntityCollection::IsEqual(const CEntityCollection& other) const {
    return Size() == other.Size() && SameShape(*m_root, *other.m_root);
}

// Only the roots' children take part, so matching against a root-only selector such as
// AllEntities() fails; Envelope's Assign tests for it with IsEqual first.
bool CEntityCollection::Matches(const CEntityCollection& other, bool strict) const {
    return MatchRanges(m_root->children, other.m_root->children, strict);
}

// x is this selector and y the other one, so a root-only other is covered by anything.
bool CEntityCollection::Covers(const CEntityCollection& other, bool strict) const {
    return CoverRanges(m_root->children, other.m_root->children, strict);
}

bool CEntityCollection::IsValidTree() const {
    return ValidNesting(*m_root, kKindInvalid, true);
}

std::vector<const CEntityCollection::CTreeNode*> CEntityCollection::Leaves(std::int32_t kind) const {
    std::vector<const CTreeNode*> leaves;
    CollectLeaves(*m_root, kind, leaves);
    return leaves;
}

CEntityCollection::CNode CEntityCollection::LeftmostLabel() const {
    return Leftmost(*m_root)->label;
}

// A root-only selector reports 0, meaning all attributes, instead of the root label's flags.
std::int32_t CEntityCollection::LeftmostFlags() const {
    return IsRootOnly() ? 0 : LeftmostLabel().Flags;
}

CEntityCollection::CNode CEntityCollection::SetLeftmostFlags(std::int32_t flags) {
    auto* leaf = const_cast<CTreeNode*>(Leftmost(*m_root));
    leaf->label.Flags = flags;
    return leaf->label;
}

// Flags 0 are left as they are, so a leaf that means every attribute keeps that meaning.
CEntityCollection::CNode CEntityCollection::ReplaceNonZeroLeftmostFlags(std::int32_t flags) {
    auto* leaf = const_cast<CTreeNode*>(Leftmost(*m_root));
    if (leaf->label.Flags != 0)
        leaf->label.Flags = flags;
    return leaf->label;
}

bool CEntityCollection::IsRootOnlyOrWholeLeftmost() const {
    return IsRootOnly() || LeftmostLabel().Flags == 0;
}

CEntityCollection CEntityCollection::PathSelector(const CTreeNode* leaf) {
    CEntityCollection selector;
    AppendPath(*selector.m_root, leaf);
    return selector;
}

// Merging runs before sorting because merged flags change labels, and the order has to follow the
// final labels.
void CEntityCollection::Canonicalize() {
    std::vector<const CTreeNode*> erased;
    MergeLevel(*m_root, erased);
    SortLevels(*m_root);
    if (!erased.empty()) {
        // Positions on merged nodes would dangle; the merging nodes' positions are gone with them.
        std::erase_if(m_positions, [&](CTreeNode* position) {
            return std::find(erased.begin(), erased.end(), position) != erased.end();
        });
    }
}

void CEntityCollection::Add(const CEntityCollection& other) {
    for (const auto& child : other.m_root->children)
        m_root->children.push_back(CopySubtree(*child, m_root.get()));
    Canonicalize();
}

// a's flags are kept as they are, not cut down to b's; a's path is appended once for each b leaf
// that covers it. Example: a = root -> envelope 0 (0x1) and b = root -> envelope 0 (0); b's leaf
// has flags 0, so the result is root -> envelope 0 (0x1).
CEntityCollection CEntityCollection::Restrict(const CEntityCollection& a, const CEntityCollection& b) {
    CEntityCollection result;
    result.m_positions.clear();
    const auto bLeaves = b.Leaves();
    for (const CTreeNode* aLeaf : a.Leaves()) {
        const CEntityCollection aPath = PathSelector(aLeaf);
        for (const CTreeNode* bLeaf : bLeaves) {
            if (PathSelector(bLeaf).Covers(aPath)) {
                AppendPath(*result.m_root, aLeaf);
                result.Canonicalize();
            }
        }
    }
    return result;
}

void CEntityCollection::LiftKind(std::int32_t kind) {
    auto lifted = std::make_shared<CTreeNode>();
    // Leaf paths are copied before the loop below erases nodes, since erasing frees nodes these
    // pointers refer to. Leaves with the kind on themselves or an ancestor are skipped, because
    // their subtree moves whole.
    for (const CTreeNode* leaf : Leaves()) {
        bool underKind = false;
        for (const CTreeNode* node = leaf; node; node = node->parent) {
            if (node->label.Kind == kind && node->parent) {
                underKind = true;
                break;
            }
        }
        if (!underKind)
            AppendPath(*lifted, leaf);
    }
    // The search restarts from the root on each pass because the erase destroys the found node.
    // The lifted copy drops the node's ancestors, so wave 1 -> envelope 0 becomes envelope 0.
    while (CTreeNode* node = FindKind(*m_root, kind)) {
        lifted->children.push_back(CopySubtree(*node, lifted.get()));
        auto& siblings = node->parent->children;
        siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                                    [node](const auto& sibling) { return sibling.get() == node; }));
    }
    m_root = std::move(lifted);
    m_positions.clear();
    Canonicalize();
}

void CEntityCollection::PrintLabel(std::ostream& out, const CNode& label) {
    out << EntityKindName(label.Kind) << ", " << label.Id << ", " << label.Flags << std::endl;
}

// The ", " is written for every kind once flags are not -1, so an unknown kind prints ", " alone;
// waves and channels use only the common entity bits.
void CEntityCollection::PrintChanges(std::ostream& out, std::int32_t kind, std::int32_t flags) {
    if (flags == -1)
        return;
    out << ", ";
    switch (kind) {
    case kKindInvalid:
        out << "Invalid";
        break;
    case kKindWave:
    case kKindChannel:
        out << EntityChangesToString(flags);
        break;
    case kKindEnvelope:
        out << EnvelopeChangesToString(flags);
        break;
    case kKindLoop:
        out << LoopChangesToString(flags);
        break;
    default:
        break;
    }
}

const CEntityCollection& AllEntities() {
    static const CEntityCollection all;
    return all;
}

} // namespace SL
