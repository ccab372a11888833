#include "testsupport/ui/DialogScript.h"

#include "platform/ui/MsgBox.h"

#include <QMetaObject>
#include <algorithm>
#include <gtest/gtest.h>

namespace kbtest {

using kb::DialogKind;

namespace {

// The buttons a message box of that style offers.
std::vector<int> buttonsOf(int style)
{
    switch (style & 7) {
    case kb::vbOKCancel:
        return {kb::vbOK, kb::vbCancel};
    case kb::vbAbortRetryIgnore:
        return {kb::vbAbort, kb::vbRetry, kb::vbIgnore};
    case kb::vbYesNoCancel:
        return {kb::vbYes, kb::vbNo, kb::vbCancel};
    case kb::vbYesNo:
        return {kb::vbYes, kb::vbNo};
    case kb::vbRetryCancel:
        return {kb::vbRetry, kb::vbCancel};
    default:
        return {kb::vbOK};
    }
}

} // namespace

DialogScript::DialogScript()
{
    kb::setDialogHandler([this](const kb::DialogRequest& request) { return answer(request); });
}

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

DialogScript& DialogScript::msgBox(const QString& expect, int button)
{
    kb::DialogAnswer a;
    a.accepted = button != 2;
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

DialogScript& DialogScript::file(const QString& expect, const QStringList& paths, int filterIndex)
{
    kb::DialogAnswer a;
    a.accepted = !paths.isEmpty();
    a.files = paths;
    a.filterIndex = filterIndex;
    return push({expect, {DialogKind::OpenFile, DialogKind::SaveFile}, a, {}});
}

DialogScript& DialogScript::printer(const QString& expect, int copies)
{
    kb::DialogAnswer a;
    a.accepted = true;
    a.copies = copies;
    return push({expect, {DialogKind::Printer, DialogKind::PrintSetup}, a, {}});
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

DialogScript& DialogScript::cancel(const QString& expect)
{
    kb::DialogAnswer a;
    a.button = 2;
    return push({expect, {}, a, {}});
}

DialogScript& DialogScript::modal(const QString& expect, std::function<void(QWidget*)> drive)
{
    return push({expect, {DialogKind::Modal}, {}, std::move(drive)});
}

kb::DialogAnswer DialogScript::answer(const kb::DialogRequest& request)
{
    seen_.push_back(request);
    if (answers_.empty())
        qFatal("Unexpected %s", qUtf8Printable(kb::describeDialog(request)));
    Step step = std::move(answers_.front());
    answers_.pop_front();
    const bool kindOk = step.kinds.empty()
        || std::find(step.kinds.begin(), step.kinds.end(), request.kind) != step.kinds.end();
    const bool textOk = request.text.contains(step.expect) || request.title == step.expect;
    EXPECT_TRUE(kindOk && textOk) << "Expected \"" << step.expect.toStdString() << "\", got "
                                  << kb::describeDialog(request).toStdString();
    if (kindOk && !step.kinds.empty() && request.kind == DialogKind::MsgBox) {
        const std::vector<int> offered = buttonsOf(request.flags);
        EXPECT_NE(std::find(offered.begin(), offered.end(), step.answer.button), offered.end())
            << "Scripted button " << step.answer.button << " is not on "
            << kb::describeDialog(request).toStdString();
    }
    if (step.kinds.empty() && request.kind == DialogKind::MsgBox) {
        // Cancel on a box without a Cancel button closes it with its last one.
        const std::vector<int> offered = buttonsOf(request.flags);
        if (std::find(offered.begin(), offered.end(), int(kb::vbCancel)) == offered.end())
            step.answer.button = offered.back();
    }
    if (step.drive && request.form)
        step.drive(request.form);
    return step.answer;
}

} // namespace kbtest
