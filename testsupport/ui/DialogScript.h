#pragma once

#include "platform/ui/DialogService.h"

#include <QFont>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace kbtest {

// Answers the program's boxes, dialogs and modal forms in place of a user,
// for as long as it lives. Answers are used in the order queued; each names
// what it expects: a text contained in the box's text, or its exact title
// (for a modal form: its class name or window title). A dialog that does not
// match fails the test; a dialog with no answer left stops the test program
// with the dialog's text; answers left over at the end fail the test.
class DialogScript {
public:
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // A message box, closed with `button` (kb::vbOK ... kb::vbNo).
    DialogScript& msgBox(const QString& expect, int button = 1);
    // An input box answered with `text` ("" is Cancel).
    DialogScript& input(const QString& expect, const QString& text);
    // An open or save dialog choosing `paths` (full paths).
    DialogScript& file(const QString& expect, const QStringList& paths, int filterIndex = 1);
    // A printer or print set-up dialog, OK with `copies`, the pages
    // `fromPage` to `toPage` (0 and 0: all) and collated or not.
    DialogScript& printer(const QString& expect, int copies = 1, int fromPage = 0, int toPage = 0,
        bool collate = false);
    // A print set-up dialog, OK with the sheet turned to `orientation`
    // (1 portrait, 2 landscape) and, when it is valid, `paper` chosen.
    DialogScript& printSetup(const QString& expect, int orientation, const QPageSize& paper = QPageSize());
    DialogScript& font(const QString& expect, const QFont& font);
    DialogScript& color(const QString& expect, long color);
    // Cancel on any dialog or box.
    DialogScript& cancel(const QString& expect);
    // A modal form: `drive` works its controls; the form is hidden after.
    DialogScript& modal(const QString& expect, std::function<void(QWidget*)> drive);

    // Every request met so far, in order, to check texts, titles and flags.
    const std::vector<kb::DialogRequest>& seen() const { return seen_; }
    // How many answers are still queued.
    size_t pending() const { return answers_.size(); }

private:
    struct Step {
        QString expect;
        std::vector<kb::DialogKind> kinds; // empty: any kind
        kb::DialogAnswer answer;
        std::function<void(QWidget*)> drive;
    };
    DialogScript& push(Step step);
    kb::DialogAnswer answer(const kb::DialogRequest& request);

    std::deque<Step> answers_;
    std::vector<kb::DialogRequest> seen_;
};

} // namespace kbtest
