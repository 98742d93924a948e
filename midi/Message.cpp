/*
 * Holds the status-byte test that Message.h declares.
 */
#include "midi/Message.h"

namespace ML {

bool IsMessageStatus(std::uint8_t status) {
    return !((status >= 0xF1 && status <= 0xF6) || status >= 0xF8);
}

} // namespace ML
