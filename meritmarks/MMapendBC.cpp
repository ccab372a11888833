// The course chooser "Select courses to include in MM".
#include "meritmarks/MMapendBC.h"

#include "core/DBcommon.h"
#include "core/TextHelpers.h"
#include "meritmarks/MMimport.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kb {

namespace {

// Courses 1 to 4 as the dialog numbers them.
CourseSlot course(int number)
{
    // Courses 1 and 2 come from gNewMM, 3 and 4 from gCurMM, and an odd number is slot 1 of its
    // record: course 3 is gCurMM's slot 1, course 4 its slot 2.
    const MeritMarkRecord& r = number <= 2 ? gNewMM : gCurMM;
    return courseSlot(r, number % 2 == 1 ? 1 : 2);
}

} // namespace

// Form_Load fills the labels from gNewMM and gCurMM, so both records must be complete before the
// dialog is constructed.
MMapendBC::MMapendBC(QWidget* parent)
    : MMDialog(QStringLiteral("MMapendBC"), QStringLiteral("Select courses to include in MM"), 0, parent)
{
    auto* outer = new QVBoxLayout(this);
    Label[10] = new QLabel(this);
    outer->addWidget(Label[10]);
    Frame1 = new QGroupBox(QStringLiteral("Course Options"), this);
    auto* grid = new QGridLayout(Frame1);
    Frame2 = new QGroupBox(QStringLiteral("Import record"), Frame1);
    Frame3 = new QGroupBox(QStringLiteral("Existing record"), Frame1);
    for (int frame = 0; frame < 2; ++frame) {
        QGroupBox* box = frame == 0 ? Frame2 : Frame3;
        auto* rows = new QGridLayout(box);
        for (int k = 0; k < 2; ++k) {
            // Frame 0 gives n = 1 and 2, frame 1 gives 3 and 4, so the number labels land in
            // elements 6 to 9.
            const int n = frame * 2 + k + 1;
            Label[n + 5] = new QLabel(QString::number(n), box);
            Label[n] = new QLabel(box);
            Label[n]->setMinimumWidth(110);
            rows->addWidget(Label[n + 5], k, 0);
            rows->addWidget(Label[n], k, 1);
        }
    }
    grid->addWidget(Frame2, 0, 0);
    grid->addWidget(Frame3, 0, 1);
    const char* captions[] = {"1 + 2", "1 + 3", "1 + 4", "2 + 3", "2 + 4", "3 + 4"};
    for (int i = 0; i < 6; ++i) {
        Option1[i] = new QRadioButton(QString::fromLatin1(captions[i]), Frame1);
        // Row 0 holds the two group boxes, so the options start at row 1 and fill by column:
        // option 4, "2 + 4", goes to row 2, column 1.
        grid->addWidget(Option1[i], 1 + i % 3, i / 3);
    }
    outer->addWidget(Frame1);
    Label[5] = new QLabel(QStringLiteral("Only 2 courses can be included on the merit mark form. Select the 2 you "
                                         "wish to include and close form"),
        this);
    Label[5]->setWordWrap(true);
    outer->addWidget(Label[5]);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setAutoDefault(false);
    outer->addWidget(cmdClose, 0, Qt::AlignRight);
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    Form_Load();
}

void MMapendBC::Form_Load()
{
    if (gColorScheme != QStringLiteral("mono"))
        Paintcontrols();
    Label[10]->setText(TrimBlanks(gNewMM.FullName) + QStringLiteral(", ") + FixedWidth(gNewMM.Cert, kMMCertWidth));
    for (int n = 1; n <= 4; ++n) {
        const CourseSlot c = course(n);
        // The label of an empty slot stays blank; its number is still shown.
        if (!TrimBlanks(c.name).isEmpty())
            Label[n]->setText(FixedWidth(c.name, kMMCourseWidth) + QStringLiteral(", ") + QString::number(c.taught)
                + QStringLiteral(",  ") + QString::number(c.proct));
    }
}

void MMapendBC::cmdClose_Click()
{
    // Only hides: the choice is applied when AppendRecord calls Form_QueryUnload after the modal
    // loop ends.
    hide();
}

// With no option checked nothing is written, and gNewMM keeps its own two courses.
void MMapendBC::Form_QueryUnload()
{
    // The courses that go to slots 1 and 2 by option; 0 keeps the slot.
    static constexpr int choice[6][2] = {{0, 0}, {0, 3}, {0, 4}, {3, 0}, {4, 0}, {3, 4}};
    for (int i = 0; i < 6; ++i) {
        if (!Option1[i]->isChecked())
            continue;
        // For a 0 course() returns gNewMM's slot 2, a value the tests below leave unused. With "2
        // + 3" the pair is {3, 0}: the existing row's first course replaces slot 1, and imported
        // course 2 stays in slot 2.
        const CourseSlot first = course(choice[i][0]);
        const CourseSlot second = course(choice[i][1]);
        if (choice[i][0] != 0)
            setCourseSlot(gNewMM, 1, first);
        if (choice[i][1] != 0)
            setCourseSlot(gNewMM, 2, second);
    }
}

void MMapendBC::Paintcontrols()
{
    PaintLight({this, Frame1, Frame2, Frame3, cmdClose, Option1[0], Option1[1], Option1[2], Option1[3], Option1[4],
                   Option1[5]},
        {Label[6], Label[7], Label[8], Label[9]});
}

} // namespace kb
