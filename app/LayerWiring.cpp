#include "app/LayerWiring.h"

#include <memory>

#include "app/FileDialogs.h"
#include "audio/ToneFileReader.h"
#include "domain/AudioPreview.h"
#include "domain/Domain.h"
#include "framework/core/OskFramework.h"
#include "framework/gui/OskGuiViewManager.h"
#include "framework/midi/OskMidiPortManager.h"
#include "model/WaveFileSupport.h"
#include "shell/DrawInfo.h"
#include "shell/PanelFactory.h"
#include "shell/ResourceFactory.h"
#include "shell/TextOutBox.h"
#include "shell/ul/Picture.h"

void InstallApplicationLayers(COskFramework& framework) {
    InstallOskMidiLayer(framework);
    InstallOskGuiLayer(framework);
    // Every frame takes its menu and icon from this id; it must be set before panels are built.
    CPanelFactory::Instance().SetFrameResourceId(kFrameResourceId);
    InstallDrawInfo();
    UL::InstallPictureFactory();
    framework.ResourceManager().SetResourceFactory(std::make_unique<CResourceFactory>());
    framework.SetMessageOut(new CTextOutBox);
    // TODO(shell services): the shell's install call for cursor, in-place edit, popup menu, tip bar,
    // progress dialog and clipboard goes here once the shell has it.

    // The converter first: the tone store's reader of the audio layer then replaces the plain one.
    InstallWaveFileSupport();
    InstallToneFileReader();
    IPreviewAudio::Install(&CAudioPreview::Instance());
    IFileDialogs::Install(&CFileDialogs::Instance());
}
