/*
 * Checks the entity manager, which maps entity ids to program ids and per-position information
 * through entries. Each entry covers a run of entity ids from a base, maps each position to a
 * program id, either sequentially across banks or from a pushed list, and holds an information
 * object per position. The manager finds an entry by id, inserts information through a scoped
 * inserter, iterates positions in id order and validates that no two entries share program ids. In
 * patterns, -2 in a part matches any value.
 */
#include <gtest/gtest.h>

#include "framework/core/OskEntityManager.h"

namespace {

using Manager = COskEntityManager;

class Info : public Manager::IInformation {
public:
    explicit Info(int tag) : tag(tag) {}
    int tag;
};

// An entry over an entity-id mapper, a program-id mapper of either kind and a plain list of
// information objects; pairs place their information at a position.
class Entry : public Manager::IEntry {
public:
    // Receives information pushed between BeginPush and EndPush: a pair is placed at its own
    // position, growing the list as needed, while a plain information object is appended.
    class Informations : public IPushBackable {
    public:
        std::vector<Manager::IInformation*> items;
        int begins = 0, ends = 0;
        // Each push sequence starts from an empty list, so only the latest insertion is kept.
        void BeginPush() override { ++begins, items.clear(); }
        void EndPush() override { ++ends; }
        void PushBack(const IObject& object) override {
            if (const auto* pair = dynamic_cast<const Manager::IInformationMapper::CPair*>(&object)) {
                if (items.size() <= static_cast<std::size_t>(pair->position))
                    items.resize(static_cast<std::size_t>(pair->position) + 1);
                items[static_cast<std::size_t>(pair->position)] = pair->information;
            } else if (const auto* info = dynamic_cast<const Manager::IInformation*>(&object)) {
                items.push_back(const_cast<Manager::IInformation*>(info));
            }
        }
    };

    Entry(COskEntityId base, std::int32_t count, std::unique_ptr<Manager::IProgramIdMapper> programs)
        : m_ids(base, count), m_programs(std::move(programs)) {}

    IPushBackable& FurtherMapper() override { return m_ids; }
    Manager::IProgramIdMapper& ProgramIdMapper() override { return *m_programs; }
    IPushBackable& InformationMapper() override { return infos; }
    void Apply(IObject*) override { ++applied; }
    std::int32_t Count() const override { return m_ids.Count(); }
    // Counts filled positions only; gaps left by placement at a position stay null and are not
    // counted.
    std::int32_t InformationCount() const override {
        std::int32_t n = 0;
        for (auto* item : infos.items)
            n += item != nullptr;
        return n;
    }
    COskEntityId BaseId() const override { return m_ids.BaseId(); }
    COskEntityId EntityIdAt(std::int32_t i) const override { return m_ids.EntityIdAt(i); }
    COskProgramId ProgramIdAt(std::int32_t i) const override { return m_programs->ProgramIdAt(i); }
    // Positions outside the list have no information rather than being an error.
    Manager::IInformation* InformationAt(std::int32_t i) const override {
        return i >= 0 && static_cast<std::size_t>(i) < infos.items.size()
                   ? infos.items[static_cast<std::size_t>(i)]
                   : nullptr;
    }
    std::int32_t IndexOfProgramId(const COskProgramId& id) const override { return m_programs->IndexOf(id); }
    std::int32_t IndexOfEntityId(const COskEntityId& id) const override { return m_ids.IndexOf(id); }
    bool MatchesProgramId(const COskProgramId& id) const override { return m_programs->Contains(id); }
    bool Matches(const COskEntityId& pattern) const override { return m_ids.Matches(pattern); }

    Informations infos;
    int applied = 0;

private:
    Manager::CEntityIdMapper m_ids;
    std::unique_ptr<Manager::IProgramIdMapper> m_programs;
};

TEST(EntityIds, CompareAndValidity) {
    EXPECT_FALSE(COskEntityId().IsValid());
    EXPECT_EQ(COskEntityId::Invalid(), COskEntityId(-1, -1, -1, -1));
    EXPECT_TRUE(COskEntityId(0, 0, 0, 0).IsValid());
    EXPECT_LT(COskEntityId(0, 1, 0, 9), COskEntityId(0, 2, 0, 0));
    EXPECT_LT(COskProgramId(1, 0, 5), COskProgramId(1, 1, 0));
    EXPECT_FALSE(COskProgramId(1, -2, 0).IsValid());
}

TEST(EntityMappers, PositionsAndIds) {
    // Base (3, 1, 2), 8 programs a bank, 10 positions: position 0 is (3, 1, 2), position 6 is (3, 2, 0).
    Manager::CSequentialProgramIdMapper sequential(COskProgramId(3, 1, 2), 8, 10);
    EXPECT_EQ(sequential.IndexOf(COskProgramId(3, 1, 2)), 0);
    EXPECT_EQ(sequential.IndexOf(COskProgramId(3, 2, 0)), 6);
    EXPECT_EQ(sequential.ProgramIdAt(6), COskProgramId(3, 2, 0));
    EXPECT_EQ(sequential.ProgramIdAt(9), COskProgramId(3, 2, 3));
    // Rejected in turn: before the base, position 10 past the count, a different first part,
    // program 8 beyond 8 per bank, and a negative bank.
    for (const COskProgramId& id : {COskProgramId(3, 1, 1), COskProgramId(3, 2, 4), COskProgramId(4, 1, 2),
                                    COskProgramId(3, 1, 8), COskProgramId(3, -1, 2)})
        EXPECT_EQ(sequential.IndexOf(id), -1);
    EXPECT_EQ(sequential.ProgramIdAt(10), COskProgramId::Invalid());
    EXPECT_EQ(sequential.ProgramIdAt(-1), COskProgramId::Invalid());

    Manager::CRandomProgramIdMapper random(2);
    random.BeginPush();
    random.PushBack(COskProgramId(5, 5, 5));
    random.PushBack(COskProgramId(1, 1, 1));
    random.PushBack(COskProgramId(2, 2, 2));
    // Only the first two program ids are kept; the third and the entity id are not added.
    random.PushBack(COskEntityId(0, 0, 0, 0));
    random.EndPush();
    EXPECT_EQ(random.IndexOf(COskProgramId(1, 1, 1)), 1);
    EXPECT_EQ(random.IndexOf(COskProgramId(2, 2, 2)), -1);
    EXPECT_EQ(random.ProgramIdAt(2), COskProgramId::Invalid());
    EXPECT_TRUE(random.Contains(COskProgramId(5, 5, 5)));

    Manager::CEntityIdMapper ids(COskEntityId(1, 2, 3, 10), 4);
    EXPECT_EQ(ids.IndexOf(COskEntityId(1, 2, 3, 13)), 3);
    EXPECT_EQ(ids.IndexOf(COskEntityId(1, 2, 3, 14)), -1);
    EXPECT_EQ(ids.IndexOf(COskEntityId(1, 2, 4, 10)), -1);
    EXPECT_EQ(ids.EntityIdAt(1), COskEntityId(1, 2, 3, 11));
    // -2 parts act as wildcards; the last part 12 lies in 10 to 13.
    EXPECT_TRUE(ids.Matches(COskEntityId(-2, 2, -2, 12)));
    EXPECT_TRUE(ids.Matches(COskEntityId(1, -2, 3, -2)));
    EXPECT_FALSE(ids.Matches(COskEntityId(1, 2, 3, 9)));
    // An entry of zero ids matches nothing, not even an all-wildcard pattern.
    EXPECT_FALSE(
        Manager::CEntityIdMapper(COskEntityId(1, 2, 3, 10), 0).Matches(COskEntityId(-2, -2, -2, -2)));
}

TEST(EntityManager, FindsInsertsIteratesAndValidates) {
    Manager manager;
    auto first = std::make_unique<Entry>(
        COskEntityId(0, 0, 0, 0), 3,
        std::make_unique<Manager::CSequentialProgramIdMapper>(COskProgramId(0, 0, 0), 8, 3));
    auto second = std::make_unique<Entry>(COskEntityId(1, 0, 0, 0), 2,
                                          std::make_unique<Manager::CRandomProgramIdMapper>(2));
    Entry* e1 = first.get();
    Entry* e2 = second.get();
    // Added out of order; iteration below still visits the first entry's ids first.
    ASSERT_TRUE(manager.Add(std::move(second)));
    ASSERT_TRUE(manager.Add(std::move(first)));
    // A second entry with an existing base id is refused.
    EXPECT_FALSE(manager.Add(std::make_unique<Entry>(COskEntityId(1, 0, 0, 0), 1,
                                                     std::make_unique<Manager::CRandomProgramIdMapper>())));

    Info i0(0), i2(2), r0(10), r1(11);
    {
        // The inserter picks the entry that contains (0, 0, 0, 1) and opens its information push.
        auto inserter = manager.CreateInserter(COskEntityId(0, 0, 0, 1), true);
        EXPECT_FALSE(inserter->IsNull());
        // Program (0, 0, 2) is position 2 in the sequential mapper.
        inserter->InsertByProgramId(COskProgramId(0, 0, 2), &i2);
        inserter->InsertByEntityId(COskEntityId(0, 0, 0, 0), &i0);
        // Position 7 is outside this three-id entry, so the insert is dropped.
        inserter->InsertByEntityId(COskEntityId(0, 0, 0, 7), &i0);
        // Position 1 is still empty, so the entry is not full.
        EXPECT_FALSE(inserter->IsFull());
        EXPECT_EQ(e1->infos.begins, 1);
    }
    // Leaving the scope destroys the inserter, which ends the push.
    EXPECT_EQ(e1->infos.ends, 1);
    {
        auto inserter = manager.CreateInserter(COskEntityId(1, 0, 0, 0), true);
        // With a list mapper, inserting by program id records that program at the next position:
        // (7, 0, 1) becomes position 0 and (7, 0, 0) becomes position 1.
        inserter->InsertByProgramId(COskProgramId(7, 0, 1), &r0);
        inserter->InsertByProgramId(COskProgramId(7, 0, 0), &r1);
        EXPECT_TRUE(inserter->IsFull());
    }
    auto none = manager.CreateInserter(COskEntityId(5, 0, 0, 0), true);
    // No entry covers (5, 0, 0, 0), so the inserter is null, counts as full and ignores inserts.
    EXPECT_TRUE(none->IsNull());
    EXPECT_TRUE(none->IsFull());
    none->InsertByEntityId(COskEntityId(5, 0, 0, 0), &i0);

    // Count is the size of the entry that contains the id, not the number of matches.
    EXPECT_EQ(manager.Count(COskEntityId(1, 0, 0, 1)), 2);
    EXPECT_EQ(manager.InformationCount(COskEntityId(0, 0, 0, 0)), 2);
    EXPECT_EQ(manager.Count(COskEntityId(9, 9, 9, 9)), 0);
    manager.Apply(COskEntityId(1, 0, 0, 0), nullptr);
    // An id that no entry covers applies nothing.
    manager.Apply(COskEntityId(9, 0, 0, 0), nullptr);
    EXPECT_EQ(e2->applied, 1);

    EXPECT_EQ(manager.ProgramIdOf(COskEntityId(0, 0, 0, 2)), COskProgramId(0, 0, 2));
    EXPECT_EQ(manager.ProgramIdOf(COskEntityId(1, 0, 0, 1)), COskProgramId(7, 0, 0));
    // A wildcard id has no single program id.
    EXPECT_FALSE(manager.HasProgramId(COskEntityId(-2, 0, 0, 1)));
    EXPECT_EQ(manager.EntityIdOf(COskProgramId(7, 0, 1)), COskEntityId(1, 0, 0, 0));
    // Program (0, 0, 5) lies beyond the first entry's three positions.
    EXPECT_FALSE(manager.HasEntityId(COskProgramId(0, 0, 5)));

    std::vector<int> tags;
    std::vector<COskEntityId> visited;
    for (auto it = manager.Iterate(COskEntityId(-2, 0, 0, -2)); !it.AtEnd(); it.Next()) {
        visited.push_back(it.EntityId());
        tags.push_back(it.Information() ? static_cast<Info*>(it.Information())->tag : -1);
    }
    EXPECT_EQ(visited, (std::vector<COskEntityId>{COskEntityId(0, 0, 0, 0), COskEntityId(0, 0, 0, 1),
                                                  COskEntityId(0, 0, 0, 2), COskEntityId(1, 0, 0, 0),
                                                  COskEntityId(1, 0, 0, 1)}));
    // -1 marks position 1 of the first entry, which was never filled.
    EXPECT_EQ(tags, (std::vector<int>{0, -1, 2, 10, 11}));
    auto one = manager.Iterate(COskEntityId(1, 0, 0, 1));
    ASSERT_FALSE(one.AtEnd());
    EXPECT_EQ(one.ProgramId(), COskProgramId(7, 0, 0));
    one.Next();
    EXPECT_TRUE(one.AtEnd());
    EXPECT_TRUE(manager.Iterate(COskEntityId(3, -2, -2, -2)).AtEnd());

    EXPECT_TRUE(manager.Validate());
    // An entry whose programs overlap the first entry's.
    ASSERT_TRUE(manager.Add(std::make_unique<Entry>(
        COskEntityId(2, 0, 0, 0), 2,
        std::make_unique<Manager::CSequentialProgramIdMapper>(COskProgramId(0, 0, 1), 8, 2))));
    EXPECT_FALSE(manager.Validate());
    // Any id within an entry's range removes the whole entry.
    EXPECT_TRUE(manager.Remove(COskEntityId(2, 0, 0, 1)));
    EXPECT_TRUE(manager.Validate());
    // The entry is already gone, so a second removal reports false.
    EXPECT_FALSE(manager.Remove(COskEntityId(2, 0, 0, 0)));
    EXPECT_EQ(manager.EntryCount(), 2u);
}

} // namespace
