#include "framework/core/OskResource.h"

bool COskResource::ReadAttributes(COskScriptAttributes& attributes) {
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name == "name") {
            m_name = it->value;
            it = attributes.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}

bool COskResource::WriteAttributes(COskScriptAttributes& attributes) const {
    attributes.push_back({"name", m_name});
    return true;
}
