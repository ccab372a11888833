// Headquarters' status file: one line per member, certificate number and
// status letter, written into the members' worksheet rows. The whole file
// is checked before anything is written, and written in one transaction.
#include "core/DBcommon.h"
#include "core/MeritMarkGlobals.h"
#include "core/SharedHelpers.h"
#include "core/Transactions.h"
#include "meritmarks/MMGrid.h"
#include "platform/Codepage.h"
#include "platform/Error.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MsgBox.h"

#include <QFile>
#include <QRegularExpression>

namespace kb {

namespace {

struct StatusLine {
    QString cert;
    QString letter;
};

// The lines of a status file: an 8-character line is a 7-character
// certificate and the letter, a 7-character line beginning "AP" a
// 6-character one and the letter; any other 7-character line is skipped.
// False for a file with a line of another length, and for an empty file.
bool readStatusLines(const QString& text, std::vector<StatusLine>& lines)
{
    QStringList pieces = text.split(QRegularExpression(QStringLiteral("\r\n|\n")));
    if (pieces.size() > 1 && pieces.last().isEmpty())
        pieces.removeLast();
    if (text.isEmpty())
        return false;
    for (const QString& piece : std::as_const(pieces)) {
        const QString line = piece.toUpper();
        if (line.size() == 8)
            lines.push_back({line.left(7), line.right(1)});
        else if (line.size() == 7 && line.startsWith(QStringLiteral("AP")))
            lines.push_back({line.left(6), line.right(1)});
        else if (line.size() != 7)
            return false;
    }
    return true;
}

} // namespace

void MMGrid::mnuSubStatUpdate_Click()
{
    FileDialog ComDi;
    ComDi.CancelError = true;
    ComDi.Flags = cdlOFNHideReadOnly;
    ComDi.Filter = QStringLiteral("Files (*.txt)|*.txt");
    ComDi.FilterIndex = 1;
    ComDi.InitDir = gDataFolder;
    try {
        ComDi.ShowOpen();
    } catch (const Error&) {
        return;
    }
    const QString path = ComDi.FileName;
    if (!QFile::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MsgBox(QStringLiteral("The file chosen cannot be read:\n") + path + u'\n' + file.errorString(),
            vbOKOnly | vbExclamation);
        return;
    }
    std::vector<StatusLine> lines;
    if (!readStatusLines(decodeWindows1252(file.readAll()), lines)) {
        MsgBox(QStringLiteral("The file chosen is not a valid status update file."), vbOKOnly);
        return;
    }
    try {
        ensureEligible();
        InOneTransaction([&] {
            for (const StatusLine& line : lines) {
                gRS->FindFirst(QStringLiteral("Cert = ?"), {line.cert});
                if (gRS->NoMatch())
                    continue;
                gMMRS->FindFirst(QStringLiteral("Mem_ID = ?"), {gRS->Fields(QStringLiteral("Mem_ID")).Value()});
                if (gMMRS->NoMatch())
                    continue;
                gMMRS->Edit();
                gMMRS->Fields(QStringLiteral("MM_Prec")) = line.letter;
                gMMRS->Update();
            }
        });
        gDBchanged = true;
        gMMChanged = true;
        FillGrid();
        cmbCount->setCurrentIndex(0);
        CountStatus();
    } catch (const Error&) {
        GeneralError(QStringLiteral("MM grid, Submission Status Update"));
    }
}

} // namespace kb
