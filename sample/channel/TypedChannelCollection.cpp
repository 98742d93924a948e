/*
 * Compiles the CTypedChannelCollection templates for the sample formats, matching the header's
 * extern declaration.
 */
#include "sample/channel/TypedChannelCollection.h"

namespace SL {

SL_INSTANTIATE_SAMPLE_FORMAT_TEMPLATES(CTypedChannelCollection)

} // namespace SL
