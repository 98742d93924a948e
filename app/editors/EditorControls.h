#pragma once
// The install call of the editors' library: fills the application control factory's rows of the
// drum grid ("patternMatrixEdit"), the arrangement editor ("arrangeEdit") and the drag symbol
// ("dragSymbol"). Start-up calls it once before the script is read; calling it again changes nothing.
void InstallEditorControls();
