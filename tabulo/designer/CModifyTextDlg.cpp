// The Modify Text Object dialog (see CModifyTextDlg.h).
#include "tabulo/designer/CModifyTextDlg.h"

#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabulo {

// Edits the text of a constant text object, new when the given text is empty. The constructor
// shows the text without its closing line feed, and OnOK puts that line feed back before storing
// the result in Text and ending with 1. Text is unchanged on every other way out, for which Run
// returns 2.
CModifyTextDlg::CModifyTextDlg(const QString& text, QWidget* parent)
    : QDialog(parent)
    , Text(text)
    , Edit(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("CModifyTextDlg"));
    setWindowTitle(text.isEmpty() ? QStringLiteral("Create a new text object.") : QStringLiteral("Modify Text Object"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Text Object ( Only press Enter to end paragraphs )"), this));
    layout->addWidget(Edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CModifyTextDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The kept text ends with a line feed, which OK gives back; the editor
    // shows the lines without it, with the caret at the end.
    QString shown = text;
    // Only one line feed goes, so a blank last paragraph survives: "a\n\n" is shown as "a\n" and
    // comes back whole.
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    Edit->setPlainText(shown);
    Edit->moveCursor(QTextCursor::End);
    Edit->ensureCursorVisible();
    resize(420, 260);
}

int CModifyTextDlg::Run()
{
    setResult(2);
    kb::showModal(this);
    return result() == QDialog::Rejected ? 2 : result();
}

void CModifyTextDlg::OnOK()
{
    QString text = Edit->toPlainText();
    text.remove(QLatin1Char('\r'));
    // Emptying the editor does not delete the object; it ends like Cancel after telling the user
    // how to delete.
    if (text.isEmpty()) {
        kb::MsgBox(QStringLiteral("Delete text objects by selecting them\nand pressing the Delete key"), kb::vbInformation);
        done(2);
        return;
    }
    Text = text + QLatin1Char('\n');
    done(1);
}

} // namespace tabulo
