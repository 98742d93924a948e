#pragma once
// The one start-up call for the shell's platform services: draw info, pictures, the resource factory,
// the message-box and clipboard channels, cursor, in-place edit, popup menu, wait cursor, tip bar and
// progress dialog, each installed where the framework looks for it.
class COskFramework;

// Call after the framework's GUI layer has installed its managers and before the script's panels
// open. The root object owns what it is handed (tip bar, progress bar, popup menu, channels); the
// cursor, in-place edit and wait cursor are process-wide singletons. The application's own cursor
// table (CCursor::SetCursorResource), report and log channels stay the application's.
void InstallShellServices(COskFramework& framework);
