#pragma once
// Typed enumerations with names: a class X deriving from GT::CEnumeration<X> holds one code that its
// name table names; unnamed codes and unknown names are refused at construction with
// GT::IRangedNumber<int>::CError. X supplies its table as `static const GT::CStringTable& NameTable()`
// (a function-local static, so it exists before the first constant of X is built).
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "foundation/PairTable.h"

namespace GT {

class IValueDescription {
public:
    virtual ~IValueDescription() = default;
};

template <class T> class IIterator {
public:
    virtual ~IIterator() = default;
    virtual bool HasNext() const = 0;
    virtual T Next() = 0;
};

template <class T> class IRangedNumberDescription : public IValueDescription {
public:
    virtual T Minimum() const = 0;
    virtual T Maximum() const = 0;
    virtual T Step() const = 0;
    // The values in order, or none where the description cannot list them.
    virtual std::unique_ptr<IIterator<T>> CreateIterator() const { return nullptr; }
    virtual std::string Name(T value) const = 0;
};

template <class T> class IRangedNumber {
public:
    // Thrown by value when a value outside the description is given; carries its bounds.
    class CError : public std::exception {
    public:
        CError(T minimum, T maximum) : m_minimum(minimum), m_maximum(maximum) {}
        T Minimum() const { return m_minimum; }
        T Maximum() const { return m_maximum; }
        const char* what() const noexcept override { return "value has no name in its enumeration"; }

    private:
        T m_minimum;
        T m_maximum;
    };

    virtual ~IRangedNumber() = default;
    virtual std::unique_ptr<IRangedNumber> Create(T value) const = 0;
    virtual void Assign(const IRangedNumber& other) = 0;
    virtual T Value() const = 0;
    // The name the description gives the value.
    virtual std::string ToString() const { return Description().Name(Value()); }
    virtual const IRangedNumberDescription<T>& Description() const = 0;
    virtual bool IsValidValue(T value) const = 0;
};

template <class T> class IEnumeration : public IRangedNumber<T> {
public:
    virtual std::unique_ptr<IEnumeration> CreateFromName(const std::string& name) const = 0;
};

// Describes the codes of one string table in table order (no sorting); the fallback row is never a member.
class CEnumerationDescription : public IRangedNumberDescription<int> {
public:
    class CIterator : public IIterator<int> {
    public:
        explicit CIterator(const CStringTable& table) : m_table(table) {}
        bool HasNext() const override { return m_next + 1 < m_table.Size(); }
        int Next() override { return m_table.RowAt(m_next++).first; }

    private:
        const CStringTable& m_table;
        std::size_t m_next = 0;
    };

    explicit CEnumerationDescription(const CStringTable& table) : m_table(table) {}

    int Minimum() const override { return m_table.Size() < 2 ? 0 : m_table.RowAt(0).first; }
    int Maximum() const override { return m_table.Size() < 2 ? 0 : m_table.RowAt(m_table.Size() - 2).first; }
    int Step() const override { return 1; }
    std::unique_ptr<IIterator<int>> CreateIterator() const override {
        return std::make_unique<CIterator>(m_table);
    }
    std::string Name(int value) const override { return m_table.ValueOf(value); }
    const CStringTable& Table() const { return m_table; }

private:
    const CStringTable& m_table;
};

template <class T> class CEnumeration : public IEnumeration<int> {
public:
    // The first named value.
    CEnumeration() : m_value(StaticDescription().Minimum()) {}
    explicit CEnumeration(int value) : m_value(value) { Check(); }
    explicit CEnumeration(const std::string& name) : m_value(T::NameTable().KeyOf(name)) { Check(); }
    CEnumeration(const CEnumeration& other) : m_value(other.m_value) {}
    CEnumeration& operator=(const CEnumeration& other) {
        if (this != &other)
            m_value = other.m_value;
        return *this;
    }

    std::unique_ptr<IRangedNumber<int>> Create(int value) const override {
        return std::make_unique<T>(value);
    }
    std::unique_ptr<IEnumeration<int>> CreateFromName(const std::string& name) const override {
        return std::make_unique<T>(name);
    }
    void Assign(const IRangedNumber<int>& other) override {
        const auto* same = dynamic_cast<const CEnumeration<T>*>(&other);
        if (same && same != this)
            m_value = same->m_value;
    }
    int Value() const override { return m_value; }
    const IRangedNumberDescription<int>& Description() const override { return StaticDescription(); }
    bool IsValidValue(int value) const override { return !T::NameTable().ValueOf(value).empty(); }

    bool operator==(const CEnumeration& other) const { return this == &other || m_value == other.m_value; }

    // The one description of T, made on first use and kept until exit.
    static const CEnumerationDescription& StaticDescription() {
        static const CEnumerationDescription description(T::NameTable());
        return description;
    }

private:
    void Check() const {
        if (T::NameTable().ValueOf(m_value).empty())
            throw IRangedNumber<int>::CError(StaticDescription().Minimum(), StaticDescription().Maximum());
    }

    int m_value;
};

} // namespace GT
