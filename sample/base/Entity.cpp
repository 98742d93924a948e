/*
 * Copies the attributes every entity shares, through the entity's own setters, and turns change
 * masks and kind codes into the text used when selectors are printed.
 */
#include "sample/base/Entity.h"

namespace SL {

void IEntity::AssignEntityAttributes(const IEntity& source) {
    SetActive(source.IsActive());
    SetName(source.Name());
    SetCaption(source.Caption());
    SetText(source.Text());
}

std::string EntityChangesToString(std::int32_t mask) {
    std::string text;
    // Each set bit appends its own label, so mask 0x5 gives "(Activity)(Caption)" and mask 0 gives
    // an empty string.
    if (mask & kChangeActivity)
        text += "(Activity)";
    if (mask & kChangeName)
        text += "(Name)";
    if (mask & kChangeCaption)
        text += "(Caption)";
    if (mask & kChangeText)
        text += "(Text)";
    return text;
}

std::string EntityKindName(std::int32_t kind) {
    switch (kind) {
    case kKindWave:
        return "Wave";
    case kKindChannel:
        return "Channel";
    case kKindEnvelope:
        return "Envelope";
    case kKindLoop:
        return "Loop";
    case kKindInvalid:
        return "Invalid";
    default:
        return {};
    }
}

} // namespace SL
