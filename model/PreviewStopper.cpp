/*
 * Keeps one process-wide stopper pointer in an atomic; while it is null, StopPreviews does
 * nothing.
 */
#include "model/PreviewStopper.h"

#include <atomic>

namespace {

std::atomic<IPreviewStopper*> g_stopper{nullptr};

} // namespace

void IPreviewStopper::Install(IPreviewStopper* stopper) {
    g_stopper.store(stopper);
}

IPreviewStopper* IPreviewStopper::Installed() {
    return g_stopper.load();
}

void StopPreviews() {
    if (IPreviewStopper* stopper = IPreviewStopper::Installed())
        stopper->StopPreviews();
}
