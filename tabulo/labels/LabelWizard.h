#pragma once

// The label wizard as File > New > Report runs it: the stock and font step,
// then the design step with its sheet preview, back and forth.

namespace tabulo {

class CWorkspaceWnd;

// Runs the wizard on the workspace's new report and its chosen source:
// IDBACK when the stock step went back to the New Report dialog, else 2.
int RunLabelWizard(CWorkspaceWnd& workspace);

} // namespace tabulo
