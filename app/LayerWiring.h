#pragma once
// The one place where the layers built apart are put together before the script is read: the
// framework's MIDI and GUI layers, the shell's platform services, the wave-file support and the tone
// store's reader, the previews' audio, the player's log and the file dialogs the domain asks for.
// Each call replaces what an earlier one installed.
class COskFramework;

inline constexpr int kFrameResourceId = 3072;

void InstallApplicationLayers(COskFramework& framework);
