#pragma once
// The item creators and printers with which combos turn a list of values into a popup menu: one
// leaf per value index (its text from a string table), grouped into sub-menus of about equal size
// whose captions name their first value.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/OskResource.h"
#include "framework/gui/OskPopupMenuBuilder.h"

class COskStringTablePopupMenuUtility {
public:
    using CBuilder = COskPopupMenuBuilder<long>;
    using IItemCreator = CBuilder::IItemCreator;
    using IPrinter = IItemCreator::IPrinter;

    // Text of a key: the table's entry at the key.
    class CElementItemPrinter : public IPrinter {
    public:
        explicit CElementItemPrinter(const COskStringTable& table) : m_table(table) {}
        std::string Print(long key) override;

    private:
        const COskStringTable& m_table;
    };

    // Every key gives a new enabled leaf.
    class CElementItemCreator : public IItemCreator {
    public:
        explicit CElementItemCreator(std::unique_ptr<IPrinter> printer) : m_printer(std::move(printer)) {}
        std::pair<COskPopupMenuItem*, bool> Create(long key) override;

    private:
        std::unique_ptr<IPrinter> m_printer;
    };

    // Caption of a division: the table's entry at its first key, or the number key + offset right-
    // aligned to a width; followed by "...".
    class CDivisionItemPrinter : public IPrinter {
    public:
        explicit CDivisionItemPrinter(const COskStringTable& table) : m_table(&table) {}
        CDivisionItemPrinter(std::int32_t width, std::int32_t offset) : m_width(width), m_offset(offset) {}
        std::string Print(long key) override;

    private:
        const COskStringTable* m_table = nullptr;
        std::int32_t m_width = 0;
        std::int32_t m_offset = 0;
    };

    // A key that starts a division gives a new sub-menu item; other keys give nothing. The `count`
    // keys are cut into divisions of at most about `size`, all of equal size but the last.
    class CDivisionItemCreator : public IItemCreator {
    public:
        CDivisionItemCreator(std::unique_ptr<IPrinter> printer, std::int32_t count, std::int32_t size);
        CDivisionItemCreator(const COskStringTable& table, std::int32_t count, std::int32_t size);
        std::pair<COskPopupMenuItem*, bool> Create(long key) override;
        const std::vector<std::int32_t>& Starts() const { return m_starts; }

    private:
        std::unique_ptr<IPrinter> m_printer;
        std::vector<std::int32_t> m_starts;
    };

    // The first key of each division of `count` keys with nominal size `size`.
    static std::vector<std::int32_t> DivisionStarts(std::int32_t count, std::int32_t size);
};
