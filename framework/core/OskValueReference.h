#pragma once
// The dotted name by which a control, panel, condition or monitor names a value. Subscripts in
// square brackets are expressions over other values; resolving computes them, finds the value and
// keeps the values the subscripts read (transitively) as the reference's dependencies.
#include <string>
#include <vector>

class COskBuffer;
class COskValue;

class COskValueReference {
public:
    COskValueReference() = default;
    explicit COskValueReference(std::string name) : m_name(std::move(name)) {}

    // Computes the subscripts and looks the name up with the current buffer manager. On failure the
    // value found last time stays and the dependencies hold what was collected before the failure.
    bool Resolve();

    const std::string& Name() const { return m_name; }
    COskValue* Value() const { return m_value; }
    const std::vector<COskValue*>& Dependencies() const { return m_dependencies; }
    // True when the value itself or one of its dependencies is `buffer`.
    bool Refers(const COskBuffer* buffer) const;
    bool DependsOn(const COskBuffer* buffer) const;

private:
    std::string m_name;
    COskValue* m_value = nullptr;
    std::vector<COskValue*> m_dependencies;
};

using COskValueReferences = std::vector<COskValueReference>;

// Resolves each in order; at the first failure logs "Unable to convert value reference name %s to
// value.\n" to the buffer manager's log and answers false.
bool ResolveValueReferences(COskValueReferences& references);
// The first reference whose name as written equals `name`, or none.
COskValueReference* FindValueReference(COskValueReferences& references, const std::string& name);
