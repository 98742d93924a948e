#pragma once
// The seam through which entity operations that change kits or tone samples silence the
// previews first: the installed stopper stops both previewers and removes every voice under
// the synthesizer's voice lock.
class IPreviewStopper {
public:
    virtual ~IPreviewStopper() = default;
    virtual void StopPreviews() = 0;

    static void Install(IPreviewStopper* stopper);
    static IPreviewStopper* Installed();
};

// Calls the installed stopper, if any.
void StopPreviews();
