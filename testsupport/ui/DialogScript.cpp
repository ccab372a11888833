/*
 * Answers dialogs from a queue: the constructor installs answer() as the program's dialog handler,
 * and the public methods each queue a Step with the text, the kinds and the answer to give. For
 * each request answer() takes the front step, checks it against the request, lets it work the form
 * and returns its answer. The handler is one for the whole program and the destructor clears it,
 * not bringing back an earlier one, so scripts must not be nested.
 */
#include "testsupport/ui/DialogScript.h"

#include "platform/ui/MsgBox.h"

#include <QMetaObject>
#include <algorithm>
#include <gtest/gtest.h>

namespace kbtest {

using kb::DialogKind;

DialogScript::DialogScript()
{
    kb::setDialogHandler([this](const kb::DialogRequest& request) { return answer(request); });
}

// The handler holds this object's address, so it has to go before the members do.
DialogScript::~DialogScript()
{
    kb::setDialogHandler({});
    for (const Step& step : answers_)
        ADD_FAILURE() << "Scripted answer never asked for: \"" << step.expect.toStdString() << "\"";
}

DialogScript& DialogScript::push(Step step)
{
    answers_.push_back(std::move(step));
    return *this;
}

// Every button but Cancel counts as accepted, No included; callers tell them apart by the button.
DialogScript& DialogScript::msgBox(const QString& expect, int button)
{
    kb::DialogAnswer a;
    a.accepted = button != kb::vbCancel;
    a.button = button;
    return push({expect, {DialogKind::MsgBox}, a, {}});
}

DialogScript& DialogScript::input(const QString& expect, const QString& text)
{
    kb::DialogAnswer a;
    a.accepted = !text.isEmpty();
    a.text = text;
    return push({expect, {DialogKind::InputBox}, a, {}});
}

// One step fits both open and save dialogs; an empty list of paths is Cancel.
DialogScript& DialogScript::file(const QString& expect, const QStringList& paths, int filterIndex)
{
    kb::DialogAnswer a;
    a.accepted = !paths.isEmpty();
    a.files = paths;
    a.filterIndex = filterIndex;
    return push({expect, {DialogKind::OpenFile, DialogKind::SaveFile}, a, {}});
}

// Fits a print set-up dialog too, while printSetup() below fits no other kind.
DialogScript& DialogScript::printer(const QString& expect, int copies, int fromPage, int toPage, bool collate)
{
    kb::DialogAnswer a;
    a.accepted = true;
    a.copies = copies;
    a.fromPage = fromPage;
    a.toPage = toPage;
    a.collate = collate;
    return push({expect, {DialogKind::Printer, DialogKind::PrintSetup}, a, {}});
}

DialogScript& DialogScript::printSetup(const QString& expect, int orientation, const QPageSize& paper)
{
    kb::DialogAnswer a;
    a.accepted = true;
    a.orientation = orientation;
    a.paper = paper;
    return push({expect, {DialogKind::PrintSetup}, a, {}});
}

DialogScript& DialogScript::font(const QString& expect, const QFont& font)
{
    kb::DialogAnswer a;
    a.accepted = true;
    a.font = font;
    return push({expect, {DialogKind::Font}, a, {}});
}

DialogScript& DialogScript::color(const QString& expect, long color)
{
    kb::DialogAnswer a;
    a.accepted = true;
    a.color = color;
    return push({expect, {DialogKind::Color}, a, {}});
}

// The empty list of kinds means any kind, and answer() also takes it as the sign of a Cancel step,
// so no other method may queue one.
DialogScript& DialogScript::cancel(const QString& expect)
{
    kb::DialogAnswer a;
    a.button = kb::vbCancel;
    return push({expect, {}, a, {}});
}

DialogScript& DialogScript::modal(const QString& expect, std::function<void(QWidget*)> drive)
{
    return push({expect, {DialogKind::Modal}, {}, std::move(drive)});
}

// A mismatch is recorded as a failure but does not stop the run: the step is used up and its
// answer still returned.
kb::DialogAnswer DialogScript::answer(const kb::DialogRequest& request)
{
    seen_.push_back(request);
    // Ends the process, so front() below is not reached with an empty queue.
    if (answers_.empty())
        qFatal("Unexpected %s", qUtf8Printable(kb::describeDialog(request)));
    // Taken off the queue before the step's drive runs, because a form's drive can open further
    // dialogs, which come back into this method and must find the next step in front. A data
    // view's drive that prints, for example, may be asked for a title first.
    Step step = std::move(answers_.front());
    answers_.pop_front();
    const bool kindOk = step.kinds.empty()
        || std::find(step.kinds.begin(), step.kinds.end(), request.kind) != step.kinds.end();
    const bool textOk = request.text.contains(step.expect) || request.title == step.expect;
    EXPECT_TRUE(kindOk && textOk) << "Expected \"" << step.expect.toStdString() << "\", got "
                                  << kb::describeDialog(request).toStdString();
    // A user could not press a button the box lacks, so OK scripted for a box of Yes and No fails.
    // Cancel steps are left out, as their button is chosen below.
    if (kindOk && !step.kinds.empty() && request.kind == DialogKind::MsgBox) {
        const std::vector<int> offered = kb::msgBoxButtons(request.flags);
        EXPECT_NE(std::find(offered.begin(), offered.end(), step.answer.button), offered.end())
            << "Scripted button " << step.answer.button << " is not on "
            << kb::describeDialog(request).toStdString();
    }
    // Cancel closes a box as its close button does: with Cancel where the box
    // has one, else with its last button.
    if (step.kinds.empty() && request.kind == DialogKind::MsgBox)
        step.answer.button = kb::msgBoxClosedResult(request.flags);
    // Runs inside the program's own call for the dialog, which goes on once this returns.
    if (step.drive && request.form)
        step.drive(request.form);
    return step.answer;
}

} // namespace kbtest
