#pragma once

// What a report's preview page shows wrong on the screen: a text drawn over
// another, or past the page's right edge. A recorder stands between a
// preview page and the picture it draws on while it lives, keeping each
// text's cell as drawn (in the page's dots, at the scale shown), page after
// page; the picture is drawn as ever.
//
//     kbtest::PreviewRecorder shown(*form.Picture1->PicPage);
//     form.cmdNext_Click();                       // draws a page
//     EXPECT_EQ(kbtest::previewFaults(shown.texts()), QStringList());

#include "testsupport/print/PdfTools.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kb {
class DrawingBox;
class PreviewPane;
} // namespace kb

namespace kbtest {

class PreviewRecorder {
public:
    explicit PreviewRecorder(kb::DrawingBox& page);
    // Puts the picture back under the page; the page must still be there.
    ~PreviewRecorder();
    PreviewRecorder(const PreviewRecorder&) = delete;
    PreviewRecorder& operator=(const PreviewRecorder&) = delete;

    // Each text drawn: its cell in dots, Page counting the page's clearings
    // (a page drawn anew), Right past the picture's width told apart.
    const std::vector<PdfText>& texts() const;
    // The texts that reached past the right edge of the picture they were
    // drawn on, as "text (page n)".
    const QStringList& pastEdge() const;

    class Tee;

private:
    kb::DrawingBox& page_;
    Tee* tee_; // owned by the page's surface while the recorder lives
};

// The texts of `texts` drawn over another of their page (overlaps()), and
// `pastEdge`.
QStringList previewFaults(const PreviewRecorder& shown);

// Shows every page of a preview, at the reduced scale and then at full
// size: `first` shows page 1, `next` the page after the one shown; the
// preview is left reduced, on page 1.
void showEveryPage(kb::PreviewPane& pane, int pages, const std::function<void()>& first,
    const std::function<void()>& next);

} // namespace kbtest
