/*
 * Finds the data requester for a buffer: its root buffer is cast to a root struct, and the first
 * MIDI input feeding that root supplies the requester.
 */
#include "framework/core/OskMidiManager.h"

#include "framework/core/OskBuffer.h"
#include "framework/core/OskMidiRequester.h"
#include "framework/core/OskStruct.h"

IOskMidiRequester* COskMidiManager::FindBufferRequester(const COskBuffer& buffer) {
    const auto* root = dynamic_cast<const IOskRootStruct*>(buffer.RootBuffer());
    if (!root)
        return nullptr;
    const std::vector<IOskMidiInput*> inputs = InputsOfRoot(*root);
    return inputs.empty() ? nullptr : inputs.front()->BufferRequester();
}
