#pragma once
// A registry of entries, each covering a contiguous range of entity ids, with mappers between
// entity ids, program ids and list positions, and inserters that attach information objects to
// positions. The program itself defines no entry; the manager is a framework facility.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "framework/core/OskEntityId.h"

class COskEntityManager {
public:
    class IInformation : public IObject {};

    class IInformationMapper : public IPushBackable {
    public:
        class CPair : public IObject {
        public:
            CPair(std::int32_t position, IInformation* information)
                : position(position), information(information) {}
            std::int32_t position;
            IInformation* information;
        };
    };

    class IMapper : public IPushBackable {
    public:
        virtual void SetCount(std::int32_t count) = 0;
        virtual std::int32_t Count() const = 0;
    };

    class IProgramIdMapper : public IMapper {
    public:
        virtual std::int32_t IndexOf(const COskProgramId& id) const = 0;
        virtual COskProgramId ProgramIdAt(std::int32_t position) const = 0;
        bool Contains(const COskProgramId& id) const { return IndexOf(id) != -1; }
    };

    class IEntityIdMapper : public IMapper {
    public:
        virtual COskEntityId BaseId() const = 0;
        virtual std::int32_t IndexOf(const COskEntityId& id) const = 0;
        virtual COskEntityId EntityIdAt(std::int32_t position) const = 0;
        virtual bool Matches(const COskEntityId& pattern) const = 0;
    };

    // Programs (g, h + (i + k) / m, (i + k) mod m) for positions i, m programs a bank.
    class CSequentialProgramIdMapper : public IProgramIdMapper {
    public:
        CSequentialProgramIdMapper(const COskProgramId& base, std::int32_t perBank, std::int32_t count)
            : m_base(base), m_perBank(perBank), m_count(count) {}
        void BeginPush() override {}
        void EndPush() override {}
        void PushBack(const IObject&) override {}
        void SetCount(std::int32_t count) override { m_count = count; }
        std::int32_t Count() const override { return m_count; }
        std::int32_t IndexOf(const COskProgramId& id) const override;
        COskProgramId ProgramIdAt(std::int32_t position) const override;

    private:
        COskProgramId m_base;
        std::int32_t m_perBank;
        std::int32_t m_count;
    };

    // Program ids pushed one by one.
    class CRandomProgramIdMapper : public IProgramIdMapper {
    public:
        explicit CRandomProgramIdMapper(std::int32_t count = 0) : m_count(count) {}
        void BeginPush() override { m_ids.clear(); }
        void EndPush() override { m_ids.shrink_to_fit(); }
        // Anything but a program id is ignored.
        void PushBack(const IObject& object) override;
        void SetCount(std::int32_t count) override { m_count = count; }
        std::int32_t Count() const override { return m_count; }
        std::int32_t IndexOf(const COskProgramId& id) const override;
        COskProgramId ProgramIdAt(std::int32_t position) const override;

    private:
        std::int32_t m_count;
        std::vector<COskProgramId> m_ids;
    };

    // Entity ids (a, b, c, d + i) for positions i.
    class CEntityIdMapper : public IEntityIdMapper {
    public:
        CEntityIdMapper(const COskEntityId& base, std::int32_t count) : m_base(base), m_count(count) {}
        void BeginPush() override {}
        void EndPush() override {}
        void PushBack(const IObject&) override {}
        void SetCount(std::int32_t count) override { m_count = count; }
        std::int32_t Count() const override { return m_count; }
        COskEntityId BaseId() const override { return m_base; }
        std::int32_t IndexOf(const COskEntityId& id) const override;
        COskEntityId EntityIdAt(std::int32_t position) const override;
        bool Matches(const COskEntityId& pattern) const override;

    private:
        COskEntityId m_base;
        std::int32_t m_count;
    };

    class IEntry {
    public:
        virtual ~IEntry() = default;
        virtual IPushBackable& FurtherMapper() = 0;
        virtual IProgramIdMapper& ProgramIdMapper() = 0;
        virtual IPushBackable& InformationMapper() = 0;
        virtual void Apply(IObject* argument) = 0;
        virtual std::int32_t Count() const = 0;
        virtual std::int32_t InformationCount() const = 0;
        virtual COskEntityId BaseId() const = 0;
        virtual COskEntityId EntityIdAt(std::int32_t position) const = 0;
        virtual COskProgramId ProgramIdAt(std::int32_t position) const = 0;
        virtual IInformation* InformationAt(std::int32_t position) const = 0;
        virtual std::int32_t IndexOfProgramId(const COskProgramId& id) const = 0;
        virtual std::int32_t IndexOfEntityId(const COskEntityId& id) const = 0;
        virtual bool MatchesProgramId(const COskProgramId& id) const = 0;
        virtual bool Matches(const COskEntityId& pattern) const = 0;
    };

    class IInserter : public IOskNullable {
    public:
        virtual bool IsFull() const = 0;
        virtual void InsertByProgramId(const COskProgramId& id, IInformation* information) = 0;
        virtual void InsertByEntityId(const COskEntityId& id, IInformation* information) = 0;
        virtual void PushInformation(const IObject& object) = 0;
    };

    // Begins the three pushes of its entry when asked to and always ends them when destroyed.
    class CInserter : public IInserter {
    public:
        CInserter(IEntry& entry, bool beginPush);
        ~CInserter() override;
        CInserter(const CInserter&) = delete;
        CInserter& operator=(const CInserter&) = delete;
        bool IsNull() const override { return false; }
        bool IsFull() const override { return m_entry.Count() <= m_entry.InformationCount(); }
        void InsertByProgramId(const COskProgramId& id, IInformation* information) override;
        void InsertByEntityId(const COskEntityId& id, IInformation* information) override;
        void PushInformation(const IObject& object) override { m_entry.InformationMapper().PushBack(object); }

    private:
        IEntry& m_entry;
    };

    // Visits the entity ids that match a pattern: every position of every matching entry when the
    // pattern's last component is -2, else the one position it names.
    class CIterator {
    public:
        CIterator(const COskEntityManager& manager, const COskEntityId& pattern);
        bool AtEnd() const { return m_current == m_end; }
        void Next();
        COskEntityId EntityId() const { return m_current->second->EntityIdAt(m_position); }
        COskProgramId ProgramId() const { return m_current->second->ProgramIdAt(m_position); }
        IInformation* Information() const { return m_current->second->InformationAt(m_position); }

    private:
        using Iterator = std::map<COskEntityId, std::unique_ptr<IEntry>>::const_iterator;
        void SeekMatch(Iterator from);

        COskEntityId m_pattern;
        Iterator m_current;
        Iterator m_end;
        std::int32_t m_position = 0;
    };

    // False (and the entry dropped) when an entry with the same base id is held.
    bool Add(std::unique_ptr<IEntry> entry);
    bool Remove(const COskEntityId& id);
    void Clear() { m_entries.clear(); }
    std::size_t EntryCount() const { return m_entries.size(); }

    // A CInserter over the entry found for the id, or the null inserter.
    std::unique_ptr<IInserter> CreateInserter(const COskEntityId& id, bool beginPush);
    std::int32_t Count(const COskEntityId& id) const;
    std::int32_t InformationCount(const COskEntityId& id) const;
    void Apply(const COskEntityId& id, IObject* argument);

    COskProgramId ProgramIdOf(const COskEntityId& id) const;
    COskEntityId EntityIdOf(const COskProgramId& id) const;
    bool HasProgramId(const COskEntityId& id) const { return ProgramIdOf(id).IsValid(); }
    bool HasEntityId(const COskProgramId& id) const { return EntityIdOf(id).IsValid(); }
    CIterator Iterate(const COskEntityId& pattern) const { return CIterator(*this, pattern); }
    // True when no two entries' entity-id ranges and no two program-id ranges overlap.
    bool Validate() const;

private:
    // The first entry matching the id, else the first whose base id equals it.
    IEntry* FindEntry(const COskEntityId& id) const;

    std::map<COskEntityId, std::unique_ptr<IEntry>> m_entries;
};
