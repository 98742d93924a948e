/*
 * Saves parameter trees as a MIDI file by routing their transmitted system-exclusive messages into
 * an in-memory image. It loads a file by replaying its messages into the input port whose
 * receivers hold the named struct. The writer takes over each root struct's output device for the
 * duration of its transmission. The reader counts the messages and how many the port applied, and
 * forwards each one to the struct's output device.
 */
#include "framework/midi/OskDataSmf.h"

#include <algorithm>
#include <limits>

#include "framework/core/OskBufferManager.h"
#include "framework/core/OskWaitCursor.h"
#include "framework/midi/OskMidiPort.h"
#include "framework/midi/OskMidiPortManager.h"
#include "midi/LongMessage.h"

std::uint32_t COskDataSmfWriter::DeltaAfter(std::size_t byteCount) {
    // Example: 10 bytes give (1920 + 12000) / 3125 = 4, plus 1, which is 5 ticks, capped at
    // kMaxVariableLength.
    const std::uint64_t ticks = (static_cast<std::uint64_t>(byteCount) * 192 + 12000) / 3125 + 1;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(ticks, kMaxVariableLength));
}

std::size_t COskDataSmfWriter::WriteBytes(std::uint32_t offset, std::span<const std::uint8_t> bytes) {
    const std::size_t end = static_cast<std::size_t>(offset) + bytes.size();
    // Writing past the end grows the image, and bytes already at those offsets are overwritten.
    if (m_image.size() < end)
        m_image.resize(end);
    std::copy(bytes.begin(), bytes.end(), m_image.begin() + offset);
    return bytes.size();
}

void COskDataSmfWriter::Send(const std::vector<std::uint8_t>& bytes) {
    // A message the file cannot hold (a data byte of 80 hex or more) fails the save.
    if (!ML::CLongMessage::IsValidData(bytes)) {
        m_failed = true;
        return;
    }
    COskLongMessage message;
    message.SetData(bytes);
    // Each message is written with the delta owed since the previous one, and the delta for the
    // next one comes from this message's size; the first message gets 0.
    if (WriteSystemExclusive(m_pendingDelta, message))
        m_pendingDelta = DeltaAfter(bytes.size());
    else
        m_failed = true;
}

bool COskDataSmfWriter::Save(std::ostream& out, const std::vector<std::string>& rootStructNames) {
    COskWaitCursor wait;
    m_image.clear();
    m_pendingDelta = 0;
    m_failed = false;
    if (!Begin() || !BeginTrack())
        return false;
    COskBufferManager* buffers = GetBufferManager();
    for (const std::string& name : rootStructNames) {
        IOskRootStruct* root = nullptr;
        if (!buffers || !buffers->FindRootStruct(name, root) || !root)
            return false;
        auto* output = dynamic_cast<COskMidiOut*>(root->Sender());
        auto* tree = dynamic_cast<COskStruct*>(root);
        if (!output || !tree)
            return false;
        COskMidiOutDevice* previous = output->Device();
        // While this writer is the device, every message the tree transmits arrives in Send. The
        // previous device is restored before the failure check, so an early return never leaves
        // the writer attached.
        output->AttachDevice(this);
        tree->Transmit();
        output->AttachDevice(previous);
        if (m_failed)
            return false;
    }
    // The track ends after the delta owed to the last message; nothing reaches the stream unless
    // every step has succeeded.
    if (!EndTrack(m_pendingDelta) || Finish() == 0)
        return false;
    out.write(reinterpret_cast<const char*>(m_image.data()), static_cast<std::streamsize>(m_image.size()));
    return out.good();
}

bool COskDataSmfReader::Load(std::istream& in, const std::string& structName) {
    COskWaitCursor wait;
    m_target = nullptr;
    m_device = nullptr;
    m_progress = false;
    m_messages = 0;
    m_applied = 0;
    COskMidiPortManager* manager = COskMidiPortManager::Instance();
    if (!manager)
        return false;
    for (const auto& input : manager->Inputs()) {
        for (IOskRootStruct* receiver : input->Receivers()) {
            auto* tree = dynamic_cast<COskStruct*>(receiver);
            COskStruct* found = nullptr;
            // The target is the first input, in the manager's order, with a receiver that holds
            // the named struct; that receiver's output device, if any, also gets every message.
            if (tree && tree->FindStruct(structName, found)) {
                m_target = input.get();
                if (auto* output = dynamic_cast<COskMidiOut*>(receiver->Sender()))
                    m_device = output->Device();
                break;
            }
        }
        if (m_target)
            break;
    }
    if (!m_target)
        return false;

    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (!in || size < 0)
        return false;
    m_image.assign(static_cast<std::size_t>(size), 0);
    if (size > 0 && !in.read(reinterpret_cast<char*>(m_image.data()), size))
        return false;

    m_progress = m_image.size() >= kProgressThreshold;
    const bool result = Read();
    // Views are refreshed and changes cleared even when Read failed, so the screen shows whatever
    // was applied.
    if (COskBufferManager* buffers = GetBufferManager()) {
        buffers->RefreshViews();
        buffers->ClearChanges();
    }
    // Messages that all missed the struct (another device or model) restored nothing.
    return result && (m_messages == 0 || m_applied > 0);
}

std::span<const std::uint8_t> COskDataSmfReader::ReadBytes(std::size_t offset, std::size_t count) {
    if (offset >= m_image.size())
        return {};
    return std::span<const std::uint8_t>(m_image).subspan(offset, std::min(count, m_image.size() - offset));
}

void COskDataSmfReader::OnLongMessage(std::uint32_t, const COskLongMessage& message) {
    ++m_messages;
    // Load sets m_target before Read runs; each message goes to the device whether or not the port
    // applied it.
    if (m_target->Receive(message.Data()))
        ++m_applied;
    if (m_device)
        m_device->Send(message.Data());
}
