/*
 * Walks a struct tree depth first, pre-visiting each struct before its children and post-visiting
 * it after them.
 */
#include "framework/core/OskBufferOperation.h"

#include "framework/core/OskStruct.h"

int COskBufferOperation::Traverse(COskStruct& target, IVisitor& visitor) {
    visitor.PreVisit(target);
    if (COskStructList* children = target.ChildStructs()) {
        for (auto& child : *children)
            Traverse(*child, visitor);
    }
    return visitor.PostVisit(target);
}
