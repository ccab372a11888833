// ExportNat: editing the uploadable fields of a listed member in the grid.
// Flags flip with one key, the rank opens the rank picker, every other
// editable column opens an edit box over the cell with a key filter and a
// length limit; the value is formatted, stored in gMemEdit and written back.
#include "hqexchange/ExportNat.h"

#include "core/DBControl.h"
#include "core/DBcommon.h"
#include "core/KeyFilters.h"
#include "core/MemberRecord.h"
#include "core/GridCommon.h"
#include "core/TextHelpers.h"
#include "education/RankPick.h"
#include "platform/Error.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ShowModal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace kb {

namespace {

constexpr int kEnter = 13, kBackspace = 8, kTab = 9, kEscape = 27;

bool isDigitColumn(int col)
{
    return col == 11 || col == 12 || col == 13 || col == 16 || col == 17 || col == 28;
}

// A phone as stored from typed digits, and as the grid shows it.
QString storedPhone(QString typed)
{
    FormatPhone(typed);
    return typed;
}

QString shownPhone(const QString& stored)
{
    return stored.startsWith(QStringLiteral("000")) ? stored.right(8) : stored;
}

} // namespace

void ExportNat::Grid_KeyPress(int& KeyAscii)
{
    if (KeyAscii != kEnter || Grid->Row() < 1)
        return;
    CopyMemberToEdit();
    oldText_ = Grid->Text();
    editCol_ = Grid->Col();
    editRow_ = Grid->Row();
    const auto flip = [this](const QString& text) {
        EditText->setText(text);
        ProcessEditText();
    };
    switch (editCol_) {
    case 0:
    case 1:
    case 2:
        return;
    case 5:
        flip(oldText_.isEmpty() ? QStringLiteral("Y") : QString());
        return;
    case 6: {
        gRankAbr = oldText_;
        {
            RankPick picker(this);
            showModal(&picker);
        }
        Grid->setTextMatrix(editRow_, editCol_, gRankAbr);
        flip(gRankAbr);
        return;
    }
    case 15: {
        QString tag = oldText_;
        if (TrimBlanks(Grid->TextMatrix(editRow_, 13)).isEmpty())
            tag.clear();
        else if (tag.isEmpty() || tag == QStringLiteral("Y"))
            tag = QStringLiteral("N");
        else if (tag == QStringLiteral("N"))
            tag = QStringLiteral("Y");
        Grid->setText(tag);
        gMemEdit.Phonetag = TrimBlanks(tag);
        UpdateDB(false, kSectionMember);
        Grid->setTabStop(true);
        Grid->setFocus();
        return;
    }
    case 21:
    case 23: {
        const QString next = oldText_ == QStringLiteral("M") ? QStringLiteral("F") : QStringLiteral("M");
        oldText_ = next == QStringLiteral("M") ? QStringLiteral("F") : QStringLiteral("M");
        const bool noSpouse = editCol_ == 23 && TrimBlanks(Grid->TextMatrix(editRow_, 22)).isEmpty();
        flip(noSpouse ? QString() : next);
        return;
    }
    case 29: {
        CopyMemberToEdit();
        const bool scout = oldText_.isEmpty();
        Grid->setText(scout ? QStringLiteral("Y") : QString());
        gMemEdit.Seascout = scout;
        gMemEdit.BDUchange = true;
        UpdateDB(false, kSectionMember);
        return;
    }
    default:
        break;
    }
    PlaceEditBox(oldText_, editCol_, editRow_, EditText, Grid);
    EditText->raise();
    EditText->setFocus();
    EditText_GotFocus();
}

void ExportNat::Grid_DblClick()
{
    if (rightButton_ || Grid->Col() <= 2)
        return;
    int key = kEnter;
    Grid_KeyPress(key);
}

void ExportNat::Grid_MouseDown(int Button)
{
    rightButton_ = Button == vbRightButton;
}

void ExportNat::EditText_GotFocus()
{
    if (isDigitColumn(editCol_)) {
        QString text = EditText->text();
        DigitsOnly(text);
        EditText->setText(text);
    }
    EditText->end(false);
}

void ExportNat::EditText_KeyPress(int& KeyAscii)
{
    KeyNoDoubleQuote(KeyAscii);
    switch (editCol_) {
    case 10:
        KeyUpper(KeyAscii);
        break;
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
    case 28:
        KeyDigits(KeyAscii, false);
        break;
    case 19:
        KeyUpperAlnum(KeyAscii);
        break;
    case 24:
        KeyCertChar(KeyAscii, EditText->text());
        break;
    default:
        break;
    }
}

void ExportNat::EditText_KeyUp()
{
    if (lastKey_ == kBackspace || lastKey_ == kEnter)
        return;
    QString text = EditText->text();
    if (editCol_ == 28) {
        CheckDateText(text);
        EditText->setText(text);
        EditText->end(false);
    }
    const QString& type = ColType[editCol_];
    if (type.startsWith(u'T')) {
        const int limit = type.mid(1).toInt();
        if (text.size() > limit) {
            EditText->setText(text.left(limit));
            EditText->end(false);
            QApplication::beep();
        }
    }
}

void ExportNat::ProcessEditText()
{
    Grid->setRedraw(false);
    CopyMemberToEdit();
    const QString text = TrimBlanks(EditText->text());
    QString shown = text;
    MemberRecord& m = gMemEdit;
    switch (editCol_) {
    case 4:
        m.Nickname = text;
        if (text.isEmpty()) {
            m.NickOK = false;
            Grid->setTextMatrix(editRow_, 5, QString());
        }
        break;
    case 5:
        m.NickOK = !text.isEmpty();
        break;
    case 6:
        m.SquadRank = text;
        break;
    case 7:
        m.Address = text;
        break;
    case 8:
        m.Address2 = text;
        break;
    case 9:
        m.City = text;
        break;
    case 10:
        m.State = text;
        shown = m.State.trimmed();
        break;
    case 11: {
        QString zip = text.startsWith(QStringLiteral("00000")) || text.startsWith(QStringLiteral("99999"))
            ? QString()
            : text;
        FormatZip(zip);
        m.Zip = zip;
        shown = zip.endsWith(QStringLiteral("0000")) ? zip.left(5) : zip;
        break;
    }
    case 12:
        m.Phone = storedPhone(text);
        shown = shownPhone(m.Phone.trimmed());
        break;
    case 13:
        m.BusPhone = storedPhone(text);
        shown = shownPhone(m.BusPhone.trimmed());
        if (text.isEmpty()) {
            m.Phonetag = QString();
            Grid->setTextMatrix(editRow_, 15, QString());
        }
        break;
    case 14:
        m.BusExt = text;
        break;
    case 16:
        m.Fax = shownPhone(storedPhone(text));
        shown = m.Fax.trimmed();
        break;
    case 17:
        m.CellPhone = storedPhone(text);
        shown = shownPhone(m.CellPhone.trimmed());
        break;
    case 18:
        m.Email = text;
        break;
    case 19:
        shown = text.toUpper();
        m.CallSign = shown;
        break;
    case 20:
        m.mmsinum = qint32(Val(text));
        break;
    case 21:
        m.Memsex = text;
        break;
    case 22:
        m.Spouse = text;
        if (text.isEmpty()) {
            m.Sposex = QString();
            Grid->setTextMatrix(editRow_, 23, QString());
        }
        break;
    case 23:
        m.Sposex = text;
        break;
    case 24:
        m.SpoCert = text;
        break;
    case 25:
        m.BoatName = text;
        break;
    case 26:
        m.BoatType = text;
        break;
    case 27:
        m.BoatPort = text;
        break;
    case 28: {
        QString date = text;
        FixDateEntry(date);
        shown = date;
        QString digits = date;
        m.Birthday = DateToDB(digits);
        break;
    }
    case 30:
        m.Squad1 = text;
        break;
    case 31:
        m.Squad2 = text;
        break;
    default:
        break;
    }
    Grid->setTextMatrix(editRow_, editCol_, shown);
    EditText->hide();
    Grid->setTabStop(true);
    if (shown != oldText_) {
        try {
            UpdateDB(false, kSectionMember);
            FillGrid();
        } catch (const Error&) {
            ErrorMsg();
        }
    }
    Grid->setCol(editCol_);
    Grid->setRow(editRow_);
    Grid->setRedraw(true);
    Grid->show();
    Grid->setFocus();
}

bool ExportNat::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditText) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            lastKey_ = key->key() == Qt::Key_Backspace                              ? kBackspace
                : key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? kEnter
                : key->key() == Qt::Key_Tab                                     ? kTab
                : key->key() == Qt::Key_Escape                                  ? kEscape
                : key->text().isEmpty()                                         ? 0
                                                                                : int(key->text().at(0).unicode());
            if (lastKey_ == kEnter || lastKey_ == kTab) {
                ProcessEditText();
                return true;
            }
            if (lastKey_ == kEscape) {
                EditText->hide();
                Grid->setTabStop(true);
                Grid->setFocus();
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            EditText_KeyUp();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            ProcessEditText();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kb
