#pragma once

// The label wizard as File > New > Report runs it: the stock and font step,
// then the design step with its sheet preview, back and forth; and the loop
// a saved label report opens in.

namespace tabulo {

class CWorkspace;

// Runs the wizard on the workspace's new report and its chosen source:
// IDBACK when the stock step went back to the New Report dialog, else 2.
int RunLabelWizard(CWorkspace& workspace);

// The stock-and-preview loop of the workspace's saved label report: the
// stock and font step and the sheet preview take turns until the preview
// closes or the step is cancelled.
void RunLabelLoop(CWorkspace& workspace);

} // namespace tabulo
