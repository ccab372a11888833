// The add-ins' shared small procedures: GetField, MakeFullName,
// GetDataFolder, the key filters, the member-name list and the value readers
// the report procedures use.
#include "addins/common/FormSubs.h"

#include "addins/common/AddinGlobals.h"
#include "platform/Error.h"
#include "platform/Val.h"
#include "platform/settings/Settings.h"
#include "platform/spell/Spelling.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kbaddin {

// Each pass of the loop cuts one piece off the front, then the text up to the next delimiter is
// the answer. With "a,b,c" and index 2, "a,b,c," becomes "b,c," and gives "b". With index 4 all
// three pieces are cut off and the empty rest is returned.
QString GetField(const QString& text, const QString& delimiter, int& index)
{
    if (index == 0)
        index = 1;
    // The added delimiter closes the last piece, so it is found and cut like the others.
    QString work = text + delimiter;
    for (int i = 1; i < index; ++i) {
        const int found = work.indexOf(delimiter);
        if (found >= 0)
            work = work.mid(found + delimiter.size());
    }
    const int end = work.indexOf(delimiter);
    return end >= 0 ? work.left(end) : work;
}

QString MakeFullName(const QString& last, const QString& first, const QString& grade, const QString& rank)
{
    QString name = rank + u' ' + first + u' ' + last;
    if (!grade.isEmpty())
        name += QStringLiteral(", ") + grade;
    return name;
}

bool GetDataFolder()
{
    const QString dataPath
        = kb::GetSetting(QStringLiteral("Keelbookv3"), QStringLiteral("Startup"), QStringLiteral("DataPath"));
    // Leaves before any of the paths is touched, so a failed call changes nothing.
    if (dataPath.isEmpty())
        return false;
    // Both "C:/Data" and "C:/Data/" give "C:/Data/Keelbookv3/".
    gDataFolder = dataPath + (dataPath.endsWith(u'/') ? QString() : QStringLiteral("/"))
        + QStringLiteral("Keelbookv3/");
    // These two paths are completed in place, so they must still hold their bare names here; a
    // second successful call would put the folder in front again. gUploadPath is built afresh from
    // a separate name.
    gPrimaryDBPath = gDataFolder + gPrimaryDBPath;
    gRefDBPath = gDataFolder + gRefDBPath;
    gUploadPath = gDataFolder + gUploadFileName;
    return true;
}

// Compares in upper case, so the case of the typed text does not matter. In Adams, Baker, Davis a
// typed "C" matches nothing, stops at Davis (row 2) and returns row 1, Baker.
int FindInCombo(QComboBox* combo, const QString& text)
{
    if (text.isEmpty())
        return -1;
    const int count = combo->count();
    const QString wanted = text.toUpper();
    const int first = wanted.at(0).unicode();
    int result = count;
    for (int i = 0; i < count; ++i) {
        const QString entry = combo->itemText(i).toUpper();
        if (entry.left(wanted.size()) == wanted) {
            result = i;
            break;
        }
        // Stopping here relies on the alphabetical order: past a later first letter no entry can
        // begin with the typed text. Only first letters are compared, so "Bz" also passes Baker
        // and stops at Davis.
        if (!entry.isEmpty() && entry.at(0).unicode() > first) {
            result = i - 1;
            break;
        }
    }
    // The result still equals count when the loop ran to its end; this makes it the last row, or
    // -1 in an empty list.
    if (result > count - 1)
        result = count - 1;
    return result < 0 ? -1 : result;
}

namespace {

constexpr int kEnter = 13;
constexpr int kBackspace = 8;

bool isDigit(int key)
{
    return key >= '0' && key <= '9';
}

// Moves the focus on as a Tab key stroke does.
void moveOn(QWidget* box)
{
    if (!box)
        return;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack;
    // a posted event would have to be allocated.
    QCoreApplication::sendEvent(box, &tab);
}

} // namespace

void KeyEnterTab(int& keyAscii, QWidget* box)
{
    if (keyAscii != kEnter)
        return;
    keyAscii = 0;
    moveOn(box);
}

void KeyUpper(int& keyAscii, QWidget* box)
{
    // Enter is handled before the letter test, which would drop it without moving the focus.
    if (keyAscii == kEnter)
        return KeyEnterTab(keyAscii, box);
    // Lower and upper case lie 32 codes apart: 'b' (98) becomes 'B' (66). Blanks, digits and
    // punctuation fall to the last branch and are dropped.
    if (keyAscii >= 'a' && keyAscii <= 'z')
        keyAscii -= 'a' - 'A';
    else if (!(keyAscii >= 'A' && keyAscii <= 'Z') && keyAscii != kBackspace)
        keyAscii = 0;
}

void KeyDigits(int& keyAscii, QWidget* box)
{
    if (keyAscii == kEnter)
        return KeyEnterTab(keyAscii, box);
    if (!isDigit(keyAscii) && keyAscii != kBackspace)
        keyAscii = 0;
}

// boxText is what the box holds before this key. Once it has a character the digit rules apply,
// Enter and Backspace included; while it is empty everything but the permitted letters becomes 0.
void KeyCertChar(int& keyAscii, const QString& boxText, QWidget* box)
{
    if (!boxText.isEmpty())
        return KeyDigits(keyAscii, box);
    const int upper = keyAscii >= 'a' && keyAscii <= 'z' ? keyAscii - ('a' - 'A') : keyAscii;
    keyAscii = upper == 'W' || (upper >= 'A' && upper <= 'F') ? upper : 0;
}

void FillNameCombo(std::vector<long>& memIds, QComboBox* combo)
{
    const jet::RecordsetPtr& rs = gMembersRS;
    if (!rs || (rs->BOF() && rs->EOF_()))
        return;
    // A DAO recordset's RecordCount is complete only once the last row has been visited, and
    // memIds is sized from it.
    rs->MoveLast();
    memIds.assign(size_t(rs->RecordCount()) + 1, 0);
    combo->clear();
    rs->MoveFirst();
    const bool district = Home_Name == QLatin1String("District");
    // Starts at 1 so that position 0 stays 0, and the size test keeps the writes inside memIds
    // should more rows turn up than were counted. Each pass adds one entry and one Mem_ID;
    // skipping a row for only one of them would shift every later selection to the wrong member.
    for (size_t n = 1; !rs->EOF_() && n < memIds.size(); ++n) {
        QString entry = TextOf(rs->Fields(QStringLiteral("Last")).Value()) + QStringLiteral(", ")
            + TextOf(rs->Fields(QStringLiteral("First")).Value());
        if (district && gSquadronsRS) {
            const long squadron = long(NumberOf(rs->Fields(QStringLiteral("Squadron")).Value()));
            // This moves gSquadronsRS only, so the walk through the members keeps its place. A
            // squadron that is not found leaves the name without a code.
            gSquadronsRS->FindFirst(QStringLiteral("Squad_No = ?"), {QVariant(qlonglong(squadron))});
            if (!gSquadronsRS->NoMatch())
                entry += QStringLiteral("  (") + TextOf(gSquadronsRS->Fields(QStringLiteral("Squad_Code")).Value())
                    + u')';
        }
        combo->addItem(entry);
        memIds[n] = long(NumberOf(rs->Fields(QStringLiteral("Mem_ID")).Value()));
        rs->MoveNext();
    }
    combo->setCurrentIndex(0);
}

void DigitsOnly(QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    text = digits.trimmed();
}

// The number of digits alone chooses the layout. "3/5/24" leaves 3524 and gives "03/05/24"; 31524
// gives "03/15/24". The parts are not compared with a calendar.
void DigitsToDate(QString& text)
{
    DigitsOnly(text);
    const QString d = text.left(6);
    switch (d.size()) {
    case 4:
        text = QStringLiteral("0") + d.at(0) + QStringLiteral("/0") + d.at(1) + u'/' + d.mid(2, 2);
        break;
    case 5:
        text = QStringLiteral("0") + d.at(0) + u'/' + d.mid(1, 2) + u'/' + d.mid(3, 2);
        break;
    case 6:
        text = d.left(2) + u'/' + d.mid(2, 2) + u'/' + d.mid(4, 2);
        break;
    default:
        text.clear();
    }
}

bool IsWord()
{
    return kb::SpellingAvailable();
}

double NumberOf(const QVariant& value)
{
    if (value.isNull())
        return 0;
    // True counts as -1, as in Basic and Jet. It has to be tested before the text conversion,
    // since "true" begins with no number and would give 0.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    return kb::Val(value.toString());
}

QString TextOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString().trimmed();
}

} // namespace kbaddin
