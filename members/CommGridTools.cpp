// The communications grid's tools: the area-code change for the tagged
// members, dialling through the user's dialer, a mail message to the
// current address, the e-mail status codes, the home/away swap and the
// refill.
#include "members/CommGrid.h"

#include "core/ColorTable.h"
#include "core/DBControl.h"
#include "core/DBcommon.h"
#include "core/MemberRecord.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "members/GridDisplay.h"
#include "platform/Error.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QUrl>

namespace kb {

namespace {

// Runs the tools that act on the current cell or on the tagged rows. The area-code change writes
// straight to gRS, one member at a time, and then returns to the current member. Dialling and mail
// hand the cell's value to another program and use the clipboard as a second way to pass it on.
// The home/away swap is written first and the row is then repainted from gMemOrig.
const QString kStartup = QStringLiteral("Startup");
const QString kDialerPath = QStringLiteral("Dialerpath");

// The last case stands for colCellPhone, so callers must have checked IsPhoneColumn first, as
// ChangeAreaCode and ToggleHA do.
const char* phoneField(int column)
{
    switch (column) {
    case CommGrid::colPhone:
        return "Phone";
    case CommGrid::colFax:
        return "Fax";
    case CommGrid::colBusPhone:
        return "BusPhone";
    default:
        return "CellPhone";
    }
}

} // namespace

void CommGrid::ChangeAreaCode()
{
    const int col = Grid->Col();
    const QString code = TrimBlanks(AreaCode->text());
    if (code.isEmpty() || !IsPhoneColumn(col))
        return;
    // The box takes at most three characters, so this catches shorter codes.
    if (code.size() != 3) {
        MsgBox(QStringLiteral("Type the new area code with all three digits."), vbOKOnly | vbInformation);
        return;
    }
    const QString field = QString::fromLatin1(phoneField(col));
    long skipped = 0;
    setHourglass(true);
    Grid->setVisible(false);
    // The current member's row of gRS is where edits write: come back to it.
    const bool onRow = !gRS->BOF() && !gRS->EOF_();
    const QVariant bookmark = onRow ? gRS->Bookmark() : QVariant();
    try {
        for (int r = 1; r < Grid->Rows(); ++r) {
            const QString cell = Grid->TextMatrix(r, col);
            // Tagged rows without a number are passed over silently and do not count as skipped.
            if (cell.isEmpty() || Grid->TextMatrix(r, colTag) != QLatin1String("*"))
                continue;
            QString digits = cell;
            DigitsOnly(digits);
            // A number shown without its area code, or a short one, has
            // no area code to replace.
            if (digits.size() != 10) {
                ++skipped;
                continue;
            }
            // With code 410, the digits 5551234567 lose their first three and become 4101234567.
            const QString number = StoredPhone(code + digits.mid(3));
            // The member is looked up by id, so the grid's row order need not match the order of
            // gRS.
            gRS->FindFirst(
                QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(State.MemIDs[static_cast<size_t>(r)])});
            if (gRS->NoMatch())
                continue;
            gRS->Edit();
            gRS->Fields(field) = number;
            // Marks the member for the next upload to headquarters, without asking.
            gRS->Fields(QStringLiteral("BDUchange")) = true;
            gRS->Update();
            gDBchanged = true;
            // The cell changes only after Update has gone through, so a failed row still shows its
            // old number.
            Grid->setTextMatrix(r, col, number);
        }
    } catch (const Error&) {
        // Cancelling can fail too, for instance when no edit was open, and that must not hide the
        // first error. Rows updated before the error keep their new number.
        skipErrors([] { gRS->CancelUpdate(); });
        GeneralError(QStringLiteral("Comm grid, ChangeAreaCode"));
    }
    if (onRow) {
        gRS->setBookmark(bookmark);
        // The current member may be among those changed, so the record is read again; otherwise
        // the next edit would start from the old number.
        LoadMemberRecord();
    }
    Grid->setVisible(true);
    setHourglass(false);
    if (skipped > 0)
        MsgBox(QStringLiteral("%1 tagged number(s) kept their area code: only a number with all ten "
                              "digits can take a new one.")
                   .arg(skipped),
            vbOKOnly | vbInformation);
}

void CommGrid::cmdDial_Click()
{
    // The number goes on the clipboard before the dialer is looked for, so it can be pasted even
    // if the user gives up on the search.
    Clipboard::Clear();
    Clipboard::SetText(Grid->Text());
    QString path = GetSetting(gAppName, kStartup, kDialerPath);
    if (path.isEmpty()) {
        const int answer
            = MsgBox(QStringLiteral("Windows dialer utility not found. Provide path to 'dialer.exe'\n"
                                    "Would you like to locate it now?"),
                vbYesNo | vbQuestion, QStringLiteral("Find dialer path"));
        if (answer == vbNo)
            return;
        // Makes Cancel in the dialog raise an error, which the catch below turns into a quiet
        // return.
        ComDi.CancelError = true;
        ComDi.Filter = QStringLiteral("Files (*.exe)|*.exe|All Files (*.*)|*.*");
        ComDi.FilterIndex = 1;
        ComDi.InitDir = gCompPath;
        try {
            if (!ComDi.ShowOpen())
                return;
        } catch (const Error&) {
            return;
        }
        path = ComDi.FileName;
        if (path.isEmpty())
            return;
    }
    StartDialer(path);
}

void CommGrid::StartDialer(const QString& path)
{
    try {
        // Saved before the start is tried. If the start fails, the catch deletes the setting, and
        // the next click on Dial asks for the path again.
        SaveSetting(gAppName, kStartup, kDialerPath, path);
        StartProgram(path, {}, vbNormalFocus);
    } catch (const Error& e) {
        MsgBox(QStringLiteral("Windows dialer utility problem. \n") + QString::number(e.Number())
                + QStringLiteral(": ") + e.Description()
                + QStringLiteral("\nKeelbook will delete current dialer settings and you can try again."),
            vbOKOnly | vbInformation);
        DeleteSetting(gAppName, kStartup, kDialerPath);
    }
}

void CommGrid::Label1_Click()
{
    const QString address = Label1->text();
    if (address.isEmpty())
        return;
    // A looser test than IsEmailValid: one "@" and one dot anywhere are enough.
    if (!address.contains(u'@') || !address.contains(u'.')) {
        BadEmailMsg();
        return;
    }
    const double status = Val(Grid->TextMatrix(Grid->Row(), colEmailOK));
    // A blank status cell counts as 0 and passes without a question; a 7 asks first, while 4 and
    // 10 do not.
    if (status >= 5 && status != 10
        && MsgBox(QStringLiteral("HQ reports that ") + address + QStringLiteral(" is bad.\nUse it anyway?"),
               vbYesNo | vbQuestion)
            == vbNo)
        return;
    // The address is one part of the "mailto:" address, never more.
    const QString target
        = QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@"));
    // Follows the Windows ShellExecute convention, where a result of 32 or less means failure.
    // Only then is the address put on the clipboard, so a successful start leaves the user's
    // clipboard alone.
    if (ShellOpen(target) < 33) {
        Clipboard::Clear();
        Clipboard::SetText(address);
        MsgBox(QStringLiteral("Keelbook cannot find association for email client.\n"
                              "Address is on the clipboard, open client manually."),
            vbOKOnly | vbInformation);
    }
}

void CommGrid::cmdBadEM_Click()
{
    MsgBox(QStringLiteral("HQ tests all members email addresses periodically.\n"
                          "The resulting status falls into categories:\n"
                          "\n"
                          "0, HQ Verified.\n"
                          "1,2,3, Temporary problem.\n"
                          "4,5,6, Delivery problem. \n"
                          "7,8,9 Invalid Address or ISP.\n"
                          "\n"
                          "If user uses a problematic address a warning will be given.\n"
                          "If an address is edited the local status code will reset.\n"
                          "However it will return on the next update if no change at HQ.\n"
                          "\n"
                          "Codes 0,1,2,3 are not shown on grid.\n"),
        vbOKOnly);
}

void CommGrid::cmdRefresh_Click()
{
    // Refilling sends the cells through ColWidthTest again, which is how the columns get their new
    // widths.
    FillGrid();
}

void CommGrid::ToggleHA()
{
    // If the swap is not written, the row stays exactly as it was.
    if (!WriteAddressSwap(QStringLiteral("Include record in next HQ update?")))
        return;
    const int row = Grid->Row();
    // Read after the swap, so that gMemOrig supplies the values now in force.
    const QString where = RecordText(gMemOrig, QStringLiteral("SB_Where"));
    const auto text = [](const char* field) { return RecordText(gMemOrig, QString::fromLatin1(field)); };
    // Going from left to right fills the business phone before the flag, which is blanked when
    // that cell is empty. The status column only gets its colour; its text is left as it is.
    for (int c = colSwap; c <= colCellPhone; ++c) {
        Grid->setCol(c);
        if (IsPhoneColumn(c)) {
            const QString phone = text(phoneField(c));
            Grid->setText(Val(phone) == 0 ? QString() : phone);
        } else if (c == colEmail) {
            Grid->setText(text("Email"));
        } else if (c == colBusExt) {
            Grid->setText(text("BusExt"));
        } else if (c == colPhonetag) {
            const QString flag = text("Phonetag");
            const bool none = Grid->TextMatrix(row, colBusPhone).isEmpty() || flag == QLatin1String("0");
            Grid->setText(none ? QString() : flag);
        }
        // Covers the same columns, 5 to 13, that FillGrid marks for "A", and takes the mark away
        // again for any other value.
        Grid->setCellBackColor(where == QLatin1String("A") ? RGB(192, 255, 192) : gColorCellPlain);
    }
    // The loop leaves the grid on colCellPhone, so the swap cell must be made current before its
    // letter is set.
    Grid->setCol(colSwap);
    Grid->setText(where);
    FinishAddressSwap();
}

} // namespace kb
