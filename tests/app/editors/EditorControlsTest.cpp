/*
 * Checks that after InstallEditorControls a control factory builds a control for both editor tags
 * and the drag symbol tag, each reporting the tag it came from.
 */
#include "app/editors/EditorControls.h"

#include <gtest/gtest.h>

#include "app/controls/ControlFactory.h"
#include "app/controls/ControlTags.h"

namespace {

TEST(EditorControls, TheInstallCallFillsTheFactoryRowsOfTheEditorsAndTheDragSymbol) {
    InstallEditorControls();
    CControlFactory factory;
    for (const char* tag : {apptag::kPatternMatrixEdit, apptag::kArrangeEdit, apptag::kDragSymbol}) {
        COskScriptDefinition definition;
        definition.type = tag;
        const std::unique_ptr<COskControl> control = factory.Create(definition);
        ASSERT_TRUE(control) << tag;
        EXPECT_STREQ(control->TagName(), tag);
    }
}

} // namespace
