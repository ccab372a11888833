// The memo dialog "Edit Substantial Service".
#include "meritmarks/MMAppend.h"

#include "core/DBcommon.h"
#include "core/TextHelpers.h"
#include "meritmarks/MMimport.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kb {

namespace {

// Takes the box over from its present parent: from here on the new frame owns and deletes it, and
// the frame itself goes with `parent`.
QGroupBox* memoFrame(const QString& title, QPlainTextEdit* box, QWidget* parent)
{
    auto* frame = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(frame);
    box->setParent(frame);
    layout->addWidget(box);
    return frame;
}

} // namespace

QPlainTextEdit* MemoBox(QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setMinimumSize(300, 90);
    // The box corrects itself. setPlainText raises textChanged once more, and that second call
    // finds exactly kMMMemoWidth characters and stops. A paste of 500 characters is thus cut to
    // its first 438.
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        const QString text = box->toPlainText();
        if (text.size() > kMMMemoWidth)
            box->setPlainText(text.left(kMMMemoWidth));
    });
    return box;
}

MMAppend::MMAppend(QWidget* parent)
    : MMDialog(QStringLiteral("MMAppend"), QStringLiteral("Edit Substantial Service"), 0, parent)
{
    auto* outer = new QVBoxLayout(this);
    Label2 = new QLabel(this);
    outer->addWidget(Label2);
    Frame1 = new QGroupBox(QStringLiteral("Substantial Service Performed"), this);
    auto* grid = new QGridLayout(Frame1);
    Text1 = MemoBox(this);
    Text2 = MemoBox(this);
    Text3 = MemoBox(this);
    Frame2 = memoFrame(QStringLiteral("Import Record"), Text1, Frame1);
    Frame3 = memoFrame(QStringLiteral("Existing Record"), Text2, Frame1);
    Frame4 = memoFrame(QStringLiteral("Edited record"), Text3, Frame1);
    grid->addWidget(Frame2, 0, 0);
    grid->addWidget(Frame3, 0, 1);
    grid->addWidget(Frame4, 1, 0, 1, 2);
    outer->addWidget(Frame1);
    auto* row = new QHBoxLayout;
    const char* captions[] = {"Use edited", "Use import", "Use existing"};
    for (int i = 0; i < 3; ++i) {
        Option1[i] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        row->addWidget(Option1[i]);
    }
    // The three radio buttons share the dialog as parent, so Qt keeps them exclusive and one of
    // them stays checked for Form_QueryUnload to find.
    Option1[0]->setChecked(true);
    row->addStretch();
    cmdClear = new QPushButton(QStringLiteral("Clear"), this);
    cmdConcat = new QPushButton(QStringLiteral("Join"), this);
    cmdConcat->setToolTip(QStringLiteral("Join the import and existing records as edited. 438 chars max."));
    cmdClose = new QPushButton(QStringLiteral("OK"), this);
    cmdClose->setToolTip(QStringLiteral("Accept selected option"));
    for (QPushButton* b : {cmdClear, cmdConcat, cmdClose}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    outer->addLayout(row);
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdConcat, &QPushButton::clicked, this, [this] { cmdConcat_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // Comes last because it paints and fills the controls made above.
    Form_Load();
}

void MMAppend::Form_Load()
{
    if (gColorScheme != QStringLiteral("mono"))
        Paintcontrols();
    Label2->setText(TrimBlanks(gNewMM.FullName) + QStringLiteral(", ") + FixedWidth(gNewMM.Cert, kMMCertWidth));
    Text1->setPlainText(gNewMM.MM_Memo);
    Text2->setPlainText(gCurMM.MM_Memo);
}

void MMAppend::cmdClear_Click()
{
    Text3->clear();
}

void MMAppend::cmdConcat_Click()
{
    // The existing memo comes first, so a text that is too long loses the end of the import. With
    // 300 existing and 200 imported characters the joined 501 are cut to 438, which keeps 137 of
    // the import. Whatever stood in the edited box is replaced.
    Text3->setPlainText((TrimBlanks(Text2->toPlainText()) + u' ' + TrimBlanks(Text1->toPlainText())).left(kMMMemoWidth));
}

void MMAppend::cmdClose_Click()
{
    // Hiding stores nothing. The memo is handed over in Form_QueryUnload, which still needs the
    // boxes and radio buttons to exist.
    hide();
}

void MMAppend::Form_QueryUnload()
{
    // Must stay in the order of the captions given to Option1: edited, import, existing. A
    // different order would store another text than the one the user picked.
    const QPlainTextEdit* chosen[] = {Text3, Text1, Text2};
    for (int i = 0; i < 3; ++i) {
        if (!Option1[i]->isChecked())
            continue;
        // An empty choice changes nothing: the stored memo stays, so OK on
        // the empty edited box loses neither text.
        const QString memo = TrimBlanks(chosen[i]->toPlainText());
        gNewMM.MM_Memo = memo.isEmpty() ? gCurMM.MM_Memo : memo;
    }
}

void MMAppend::Paintcontrols()
{
    PaintLight({this, Frame1, Frame2, Frame3, Frame4, cmdClear, cmdConcat, cmdClose, Option1[0], Option1[1], Option1[2]});
}

} // namespace kb
