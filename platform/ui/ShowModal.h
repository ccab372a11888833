#pragma once

class QWidget;

namespace kb {

// Shows a form modally and returns when it hides, closes or is destroyed.
// Under a test's dialog handler the form is shown without blocking, handed
// to the handler (which drives it), and hidden afterwards if still visible.
void showModal(QWidget* form);

} // namespace kb
