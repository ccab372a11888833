#pragma once

// What the small merit-mark dialogs share: F1 shows the dialog's help topic,
// and the colour scheme paints their controls in the scheme's light colour
// with frame captions in its frame text colour.

#include <QDialog>
#include <initializer_list>

namespace kb {

class MMDialog : public QDialog {
    Q_OBJECT
public:
    MMDialog(const QString& name, const QString& caption, long helpContext, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    long helpContext_;
};

// The scheme's light colour on each widget (window and button colour); a
// frame's caption, and each of `captions`, in the scheme's frame text colour.
void PaintLight(std::initializer_list<QWidget*> widgets, std::initializer_list<QWidget*> captions = {});

} // namespace kb
