/*
 * Checks the fault list kbtest::layoutFaults gives for small windows built on the spot: one
 * arranged by layouts, one with controls placed by hand at bad coordinates, and one looked at
 * before and after it is shown. The tests read the list through faultsOf and place named push
 * buttons with button. ElementsAre fixes the number and order of the faults, while HasSubstr
 * leaves the rest of each message free.
 */
#include "testsupport/KbTest.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gmock/gmock.h>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// The faults as plain strings, for the string matchers.
std::vector<std::string> faultsOf(const QWidget& window, const QList<const QWidget*>& laidOver = {})
{
    std::vector<std::string> out;
    for (const QString& fault : kbtest::layoutFaults(window, laidOver))
        out.push_back(fault.toStdString());
    return out;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, QRect place)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(place);
    return b;
}

TEST(LayoutFaultsTest, AWindowLaidOutByItsLayoutHasNone)
{
    QWidget window;
    // Widgets added to a layout that is set on a widget become that widget's children, so the ones
    // made here without a parent are still deleted with the window.
    auto* layout = new QVBoxLayout(&window);
    auto* frame = new QGroupBox(QStringLiteral("Search"));
    auto* inFrame = new QVBoxLayout(frame);
    inFrame->addWidget(new QLineEdit);
    inFrame->addWidget(new QCheckBox(QStringLiteral("Only tagged members")));
    layout->addWidget(frame);
    layout->addWidget(new QLabel(QStringLiteral("A label of some length")));
    layout->addWidget(new QPushButton(QStringLiteral("&Close")));
    // Needed before the check: a window not yet shown is itself reported, as the last test
    // expects.
    window.show();
    EXPECT_THAT(faultsOf(window), IsEmpty());
}

TEST(LayoutFaultsTest, ListsOverlapsControlsOutsideTheirParentAndCutTexts)
{
    QWidget window;
    window.setObjectName(QStringLiteral("Form"));
    window.resize(300, 200);
    button(&window, "cmdAdd", QStringLiteral("Add"), { 10, 10, 80, 26 });
    // Shares 30 by 16 pixels with cmdAdd: that one ends at x 89 and y 35, this one starts at x 60
    // and y 20.
    button(&window, "cmdFind", QStringLiteral("Find"), { 60, 20, 80, 26 });
    // Stands clear of the others, so the 40 pixels, too few for its caption, are its one fault.
    button(&window, "cmdWide", QStringLiteral("Print the whole roster"), { 10, 150, 40, 26 });
    auto* frame = new QGroupBox(QStringLiteral("Frame"), &window);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(150, 60, 100, 80);
    // Coordinates are the frame's own: 60 + 60 = 120 passes its width of 100, while 40 + 26 = 66
    // stays within its height of 80.
    button(frame, "cmdIn", QStringLiteral("In"), { 60, 40, 60, 26 });
    // Lies inside the frame but at its top edge, where a group box draws its title.
    button(frame, "cmdTop", QStringLiteral("Top"), { 2, 0, 30, 20 });
    auto* label = new QLabel(QStringLiteral("Member name"), &window);
    label->setObjectName(QStringLiteral("lblName"));
    label->setGeometry(10, 100, 30, 20);
    // Has the very rectangle of cmdAdd, so the list below also shows that hidden controls are left
    // out of the overlap check.
    auto* hidden = button(&window, "cmdHidden", QStringLiteral("Hidden"), { 10, 10, 80, 26 });
    hidden->hide();
    window.show();

    // An overlap is told once, under the control made first, and the controls in a frame come
    // before the frame's next sibling.
    EXPECT_THAT(faultsOf(window),
        ElementsAre(HasSubstr("Form/cmdAdd overlaps cmdFind"), HasSubstr("Form/cmdWide: its caption is"),
            HasSubstr("Form/Frame1/cmdIn reaches outside its parent"), HasSubstr("Form/Frame1/cmdTop covers the title"),
            HasSubstr("Form/lblName: its text is")));
}

TEST(LayoutFaultsTest, AControlLaidOverOnPurposeIsNoFaultAndAHiddenWindowIsNamed)
{
    QWidget window;
    window.resize(200, 100);
    button(&window, "cmdGrid", QStringLiteral("Grid"), { 0, 0, 200, 100 });
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(20, 20, 60, 20);
    // The button and the edit overlap already, yet a hidden window gives the one fault that it is
    // not shown.
    EXPECT_THAT(faultsOf(window), ElementsAre(HasSubstr("is not shown")));
    window.show();
    EXPECT_THAT(faultsOf(window), ElementsAre(HasSubstr("overlaps")));
    EXPECT_THAT(faultsOf(window, {edit}), IsEmpty());
}

} // namespace
