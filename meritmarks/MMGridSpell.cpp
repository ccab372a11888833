// Spell check of the worksheet's service memos: the memo in the edit box,
// or every memo on the worksheet in turn, through the spelling dialog.
#include "core/DBcommon.h"
#include "core/MeritMarkGlobals.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "meritmarks/MMGrid.h"
#include "platform/Error.h"
#include "platform/spell/Spelling.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"

#include <QPlainTextEdit>

namespace kb {

// Runs the spelling dialog over memo text and stores what it changes. mnuEditSpell_Click takes one
// of two paths: with the memo box visible it checks that text and hands the result on through
// ProcessEditText; otherwise it walks the grid's rows and writes each changed memo straight to its
// MeritMarks record. Both paths refill the grid once checking is over, so it shows the stored
// text. IsWord reports whether spell checking can be used, and counts an exception as a no.
bool MMGrid::IsWord()
{
    try {
        return gSpellCheck && SpellingAvailable();
    } catch (...) {
        return false;
    }
}

void MMGrid::mnuEditSpell_Click()
{
    if (MemoText->isVisible()) {
        const QString text = MemoText->toPlainText();
        if (TrimBlanks(text).isEmpty())
            return;
        const QString checked = CheckSpelling(text, this);
        // The checked text has to be back in the box before ProcessEditText is called, as that
        // call is given no text of its own.
        MemoText->setPlainText(checked);
        MemoText->moveCursor(QTextCursor::End);
        ProcessEditText();
        if (checked == text)
            MsgBox(QStringLiteral("Spell check over"), vbInformation);
        FillGrid();
        return;
    }
    jet::RecordsetPtr memos;
    try {
        memos = Opened(gDB).OpenRecordset(QStringLiteral("Select Mem_ID, MM_Memo from MeritMarks ORDER BY Mem_ID"));
        if (IsEmptyRS(memos)) {
            memos->Close();
            return;
        }
        // In DAO a RecordCount is complete only once the last record has been visited, hence the
        // move before the question is built.
        memos->MoveLast();
        const QString question = QStringLiteral("Keelbook will spell check ") + QString::number(memos->RecordCount())
            + QStringLiteral(" database records.") + u'\n'
            + QStringLiteral("This process is user interactive and cannot be interupted so it") + u'\n'
            + QStringLiteral("may take some time. If there are many similar abreviations, save") + u'\n'
            + QStringLiteral("time by adding them to the dictionary or by clicking 'Ignore All'.");
        if (MsgBox(question, vbOKCancel | vbQuestion, QStringLiteral("Spell Check")) == vbCancel) {
            memos->Close();
            return;
        }
        for (int row = kHeaderRows; row < Grid->Rows(); ++row) {
            // The grid's order decides the order of checking; a row whose Mem_ID has no record is
            // passed over.
            memos->FindFirst(QStringLiteral("Mem_ID = ?"), {Grid->TextMatrix(row, colID).toLongLong()});
            if (memos->NoMatch())
                continue;
            const QString memo = FieldText(memos, QStringLiteral("MM_Memo"));
            if (memo.isEmpty())
                continue;
            bool cancelled = false;
            QString checked = CheckSpelling(memo, this, &cancelled);
            if (checked != memo) {
                // Stored as an edit in the grid stores it.
                QString cleaned;
                StripCRLF(checked, cleaned);
                memos->Edit();
                memos->Fields(QStringLiteral("MM_Memo")) = StoredText(cleaned.left(kMMMemoWidth), kMMMemoWidth);
                memos->Update();
                gDBchanged = true;
                gMMChanged = true;
            }
            // Tested after the store, so corrections made in this memo before the cancel are kept,
            // as are those of earlier rows.
            if (cancelled)
                break;
        }
        memos->Close();
    } catch (const Error&) {
        // An error between Edit and Update leaves an edit pending. skipErrors covers the case
        // where there is none to cancel.
        if (memos)
            skipErrors([&] { memos->CancelUpdate(); });
        // The error box is the one message: the check did not run to its end.
        GeneralError(QStringLiteral("MM grid, Spell Check"));
        FillGrid();
        return;
    }
    MsgBox(QStringLiteral("Spell check over"), vbInformation);
    FillGrid();
}

} // namespace kb
