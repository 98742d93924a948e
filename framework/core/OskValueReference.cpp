/*
 * Resolves value reference names. Each bracketed subscript is evaluated as an expression and
 * replaced by its decimal result, and the rewritten name is looked up in the published buffer
 * manager. The values that subscript expressions read, along with their own dependencies, are
 * collected so that Refers and DependsOn can tell whether a changed buffer affects the reference.
 */
#include "framework/core/OskValueReference.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "framework/core/OskBufferManager.h"
#include "framework/core/OskExpression.h"
#include "framework/core/OskText.h"
#include "framework/core/OskTextOut.h"

bool COskValueReference::Resolve() {
    std::string name = m_name;
    m_dependencies.clear();
    std::size_t from = 0;
    while (from < name.size()) {
        std::size_t begin = 0, length = 0;
        // OskFindSubscript reports a position within the searched tail, hence the shift by from.
        if (!OskFindSubscript(name.substr(from), begin, length))
            break;
        begin += from;
        COskValueReferences inner;
        std::int32_t index = 0;
        if (!EvaluateExpressionAndBind(name.substr(begin, length), index, inner))
            return false;
        for (const COskValueReference& reference : inner) {
            m_dependencies.push_back(reference.Value());
            m_dependencies.insert(m_dependencies.end(), reference.Dependencies().begin(),
                                  reference.Dependencies().end());
        }
        const std::string number = std::to_string(static_cast<long>(index));
        name.replace(begin, length, number);
        // Searching resumes past the inserted number, so the number itself is never scanned as a
        // subscript again.
        from = begin + number.size() + 1;
    }
    COskBufferManager* manager = GetBufferManager();
    COskValue* found = nullptr;
    if (!manager || !manager->FindValue(name, found))
        return false;
    m_value = found;
    return true;
}

bool COskValueReference::DependsOn(const COskBuffer* buffer) const {
    return std::find(m_dependencies.begin(), m_dependencies.end(), buffer) != m_dependencies.end();
}

bool COskValueReference::Refers(const COskBuffer* buffer) const {
    // True both for the referenced value itself and for any buffer that a subscript read.
    return (m_value && static_cast<const COskBuffer*>(m_value) == buffer) || DependsOn(buffer);
}

bool ResolveValueReferences(COskValueReferences& references) {
    for (COskValueReference& reference : references) {
        // Once one reference fails, the references after it are left unresolved.
        if (!reference.Resolve()) {
            if (COskTextOut* log = GetBufferManagerLog())
                log->Printf("Unable to convert value reference name %s to value.\n",
                            reference.Name().c_str());
            return false;
        }
    }
    return true;
}

COskValueReference* FindValueReference(COskValueReferences& references, const std::string& name) {
    for (COskValueReference& reference : references) {
        if (reference.Name() == name)
            return &reference;
    }
    return nullptr;
}
