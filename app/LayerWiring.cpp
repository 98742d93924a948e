#include "app/LayerWiring.h"

#include "app/FileDialogs.h"
#include "app/controls/ControlFactory.h"
#include "app/editors/EditorControls.h"
#include "audio/Player.h"
#include "audio/ToneFileReader.h"
#include "domain/AudioPreview.h"
#include "domain/Domain.h"
#include "framework/core/OskFramework.h"
#include "framework/core/OskTextOut.h"
#include "framework/gui/OskGuiViewManager.h"
#include "framework/midi/OskMidiPortManager.h"
#include "model/WaveFileSupport.h"
#include "shell/PanelFactory.h"
#include "shell/ShellServices.h"

void InstallApplicationLayers(COskFramework& framework) {
    InstallOskMidiLayer(framework);
    InstallOskGuiLayer(framework);
    // Every frame takes its menu and icon from this id; it must be set before panels are built.
    CPanelFactory::Instance().SetFrameResourceId(kFrameResourceId);
    // Draw info, pictures, resource factory, message box and clipboard channels, cursor, in-place
    // edit, popup menu, wait cursor, tip bar and progress dialog.
    InstallShellServices(framework);
    // Made once, the application's control factory becomes the framework's: the script's own tags.
    CControlFactory::Instance();
    // The drum grid, the arrangement editor and the drag symbol fill their rows of it.
    InstallEditorControls();

    // The converter first: the tone store's reader of the audio layer then replaces the plain one.
    InstallWaveFileSupport();
    InstallToneFileReader();
    IPreviewAudio::Install(&CAudioPreview::Instance());
    // The player's lines go to the framework's log, whichever sink that has when they come.
    APlayer::SetLogSink([](const std::string& line) {
        if (COskTextOut* log = COskFramework::Instance().LogOut())
            log->Write(line);
    });
    IFileDialogs::Install(&CFileDialogs::Instance());
}
