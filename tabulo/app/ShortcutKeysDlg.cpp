// The list of special key strokes (see ShortcutKeysDlg.h).
#include "tabulo/app/ShortcutKeysDlg.h"

#include <QGridLayout>
#include <QLabel>

namespace tabulo {

namespace {

const char* const kKeys[][2] = {
    {"Ctrl + Right Arrow", "Moves the selected object(s) to the right."},
    {"Ctrl + Left  Arrow", "Moves the selected object(s) to the left."},
    {"Ctrl + Up Arrow", "Moves the selected object(s) up."},
    {"Ctrl + Down Arrow", "Moves the selected object(s) down."},
    {"Alt + Down Arrow", "Increases the height of the selected Object(s)"},
    {"Alt + Right Arrow ", "Increases the width of the selected Object(s)"},
    {"Alt + Up Arrow ", "Decreases the height of the selected Object(s)"},
    {"Alt + Left Arrow", "Decreases the width of the selected Object(s)"},
    {nullptr,
        "Note: For all of the above key combinations, the addition of the Shift key accelerates the movement or "
        "resizing. For example, Right Arrow + Ctrl + Shift moves the selected object(s) to the right at an "
        "accelerated pace. "},
    {"Delete", "Deletes the selected object(s)"},
    {"Tab", "Selects the next object in the Z order if an object is selected, otherwise selects the first object "
            "in the Z order"},
    {"Shift + Tab", "Selects the prior object in the Z order."},
    {"Ctrl + Tab", "Makes the next report area the active area."},
    {"F2", "Activates the report properties dialog."},
    {"F3", "Activates the active report areas properties dialog."},
    {"End", "Sends the selected object to the end of the Z order"},
    {"Ctrl + Shift + C", "Centers the selected object"},
    {"Ctrl + Shift + L", "Left aligns the selected object"},
    {"Ctrl + Shift + R", "Right aligns the selected object"},
    {"Ctrl + Shift + P", "Selects a report object as the source for a property copy or copies the properties from "
                         "a previously selected source object to the currently selected object, i.e. the target."},
    {"Ctrl + P", "Print Preview in design mode, Print in Print Preview"},
    {"Ctrl + B", "Back to design mode if in Print Preview"},
    {"Ctrl + Q", "Open Query"},
    {"Ctrl + R", "Open Report"},
    {"Ctrl + U", "Print Setup"},
};

} // namespace

CShortcutKeysDlg::CShortcutKeysDlg(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("CShortcutKeysDlg"));
    setWindowTitle(QStringLiteral("Special Function Key Strokes"));
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(8);
    setFont(small);
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(16);
    QFont bold = small;
    bold.setBold(true);
    const auto heading = [&](const char* text, int column) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setFont(bold);
        grid->addWidget(label, 0, column);
    };
    heading("Keystroke(s)", 0);
    heading("Action", 1);
    int row = 1;
    for (const auto& line : kKeys) {
        auto* action = new QLabel(QString::fromLatin1(line[1]), this);
        if (line[0]) {
            grid->addWidget(new QLabel(QString::fromLatin1(line[0]), this), row, 0, Qt::AlignTop);
            grid->addWidget(action, row, 1);
        } else {
            grid->addWidget(action, row, 0, 1, 2);
        }
        ++row;
    }
    // Each text on one line, so none is cut short.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace tabulo
