#pragma once

// The roster printer's page font size chosen in the Font dialog, as the
// user chooses it.

#include "printing/PrintRoster.h"
#include "testsupport/ui/DialogScript.h"

#include <QFont>
#include <optional>

namespace printtest {

// `running`: the dialog script a test already has going, which answers the
// Font dialog too; without one, a script of its own.
inline void choosePageFontSize(kb::PrintRoster& form, int points, kbtest::DialogScript* running = nullptr)
{
    if (points == form.PageFontSize)
        return;
    QFont font(form.PageFontName);
    font.setPointSize(points);
    std::optional<kbtest::DialogScript> own;
    kbtest::DialogScript& script = running ? *running : own.emplace();
    script.font(QStringLiteral("Font"), font);
    form.cmdFont_Click();
}

} // namespace printtest
