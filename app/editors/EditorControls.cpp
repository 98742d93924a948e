/*
 * Registers the three editor controls' tags with the control factory, each creator building its
 * control type through MakeControl.
 */
#include "app/editors/EditorControls.h"

#include "app/controls/ControlFactory.h"
#include "app/controls/ControlTags.h"
#include "app/editors/ArrangeEdit.h"
#include "app/editors/DragSymbol.h"
#include "app/editors/PatternMatrixEdit.h"

void InstallEditorControls() {
    CControlFactory::RegisterCreator(apptag::kPatternMatrixEdit, &MakeControl<CPatternMatrixEdit>);
    CControlFactory::RegisterCreator(apptag::kArrangeEdit, &MakeControl<CArrangeEdit>);
    CControlFactory::RegisterCreator(apptag::kDragSymbol, &MakeControl<CDragSymbol>);
}
