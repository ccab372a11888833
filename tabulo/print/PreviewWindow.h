#pragma once

// The window every Tabulo preview shares: a page drawn on a picture box with
// scroll bars that move by whole inches, a menu bar, the placement the last
// preview left (maximized the first time), the paging and printing keys, and
// the white sheet with its shadow half an inch in from the corner.

#include <QDialog>
#include <functional>

class QMenuBar;
class QScrollBar;

namespace jet {
class Recordset;
}

namespace kb {
class DeviceContext;
class DrawingBox;
class PrintSurface;
} // namespace kb

namespace tabulo {

// A white sheet `width` x `height` at (x, y), outlined, with its shadow.
void DrawPreviewSheet(kb::DeviceContext& dc, int x, int y, int width, int height);

// The records a preview shows, counted as it opens: the recordset moved to
// its last record and back to its first; 0 for none or an empty one.
int CountRecords(jet::Recordset* recordset);

class CWorkspace;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    // The workspace keeps where the last preview stood (none: maximized).
    PreviewWindow(CWorkspace* workspace, QWidget* parent);
    ~PreviewWindow() override;

    kb::DrawingBox* PicPage;
    QScrollBar* HScroll;
    QScrollBar* VScroll;
    QMenuBar* MenuBar;
    int ScrollX = 0;
    int ScrollY = 0;

    virtual void Print() = 0;
    virtual void Back() = 0;
    virtual void PreviousPage() = 0;
    virtual void NextPage() = 0;
    // Ctrl+D: the designed report's printable-area lines.
    virtual void ToggleLines() { }

    // A scroll bar's action: one inch, three inches or to the thumb, kept
    // within the bar's range.
    void ScrollBy(QScrollBar* bar, int& offset, int unit, int action);
    // Remembers where the window stands for the next preview, and closes it
    // with `code`.
    void StorePlacementAndClose(int code);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The page cleared to the grey around the sheet, ready to draw on.
    kb::PrintSurface& ClearPage();
    // A preview's first layout, run from inside its first paint: `layOut`
    // runs with `held` set, so that the paints its set-up dialog and
    // messages cause meanwhile do nothing; when it fails, the window closes
    // with `code` once the paint has returned. Whether it laid out.
    bool FirstLayout(bool& held, const std::function<bool()>& layOut, int code);
    // The sheet, `width` x `height` screen pixels, half an inch in.
    void DrawSheetAt(kb::DeviceContext& dc, int width, int height) const;
    // The printer of the workspace's print set-up, once it is made.
    kb::PrintSurface& ReportPrinter() const;
    CWorkspace* workspace_;
    int screenDpiX_ = 96;
    int screenDpiY_ = 96;
    bool closing_ = false;
};

} // namespace tabulo
