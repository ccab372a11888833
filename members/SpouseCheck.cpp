// The spouse search, the database-wide spouse cross-check and the name-text
// routines of the user-field fills.
#include "members/SpouseCheck.h"

#include "core/DBcommon.h"
#include "core/MemberRecord.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "core/Transactions.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

namespace kb {

namespace {

bool flagOf(const QString& column)
{
    return gRS->Fields(column).Value().toBool();
}

void setFlag(const QString& column, bool value)
{
    gRS->Fields(column) = value;
}

// Finds the first other row of gRS whose column holds the value; an empty
// value names nobody.
bool findOther(const QString& column, const QString& value, const QVariant& self)
{
    if (value.isEmpty())
        return false;
    gRS->FindFirst(column + QStringLiteral(" = ? AND Mem_ID <> ?"), {value, self});
    return !gRS->NoMatch();
}

// Runs the writes of one couple as one change: all of them or none.
// A write left half-done on the member selection is cancelled first.
void inOneTransaction(const std::function<void()>& writes)
{
    InOneTransaction([&] {
        try {
            writes();
        } catch (const Error&) {
            if (gRS && gRS->EditMode() != jet::dbEditNone)
                skipErrors([] { gRS->CancelUpdate(); });
            throw;
        }
    });
}

struct LinkData {
    QString Cert, First, Memsex, Sposex, Spouse, SpoCert, Wedding;
};

LinkData readLink(const QVariant& bookmark)
{
    gRS->setBookmark(bookmark);
    const auto text = [](const char* column) { return FieldText(gRS, QString::fromLatin1(column)); };
    return {text("Cert"), text("First"), text("Memsex"), text("Sposex"), text("Spouse"), text("SpoCert"),
        text("Wedding")};
}

// One side of a link: the row takes the other's certificate, sex and first
// name, and the couple's wedding date.
void writeLinkSide(const QVariant& bookmark, const LinkData& self, const LinkData& other, const QString& wedding)
{
    gRS->setBookmark(bookmark);
    gRS->Edit();
    const auto mark = [] {
        setFlag(QStringLiteral("Xcheck"), true);
        if (gTagSpouseFixes)
            setFlag(QStringLiteral("Tag"), true);
    };
    if (!wedding.isEmpty()) {
        SetMemberField(wedding, QStringLiteral("Wedding"));
        mark();
    }
    bool changed = false;
    if (self.SpoCert != other.Cert) {
        SetMemberField(other.Cert, QStringLiteral("SpoCert"));
        changed = true;
    }
    if (self.Sposex != other.Memsex) {
        SetMemberField(other.Memsex, QStringLiteral("Sposex"));
        changed = true;
    }
    if (self.Spouse.isEmpty()) {
        SetMemberField(other.First, QStringLiteral("Spouse"));
        changed = true;
    }
    setFlag(QStringLiteral("Partner"), true);
    if (changed) {
        setFlag(QStringLiteral("BDUchange"), true);
        mark();
    }
    gRS->Update();
}

void clearLinkSide(const QVariant& bookmark)
{
    gRS->setBookmark(bookmark);
    gRS->Edit();
    for (const char* column : {"SpoCert", "Spouse", "Sposex", "Wedding"})
        SetMemberField(QString(), QString::fromLatin1(column));
    setFlag(QStringLiteral("Partner"), false);
    setFlag(QStringLiteral("Xcheck"), true);
    gRS->Update();
}

} // namespace

QVariant FindSpouse(QString& kind)
{
    kind.clear();
    const QString pcert = FieldText(gRS, QStringLiteral("PCert"));
    const QString cert = FieldText(gRS, QStringLiteral("Cert"));
    const QString spocert = FieldText(gRS, QStringLiteral("SpoCert"));
    // A member is never his own spouse, whatever his row holds.
    const QVariant self = gRS->Fields(QStringLiteral("Mem_ID")).Value();
    if (findOther(QStringLiteral("Cert"), spocert, self))
        kind = QStringLiteral("S");
    else if (findOther(QStringLiteral("SpoCert"), cert, self))
        kind = QStringLiteral("M");
    else if (findOther(QStringLiteral("PCert"), cert, self) || findOther(QStringLiteral("Cert"), pcert, self))
        kind = QStringLiteral("P");
    return kind.isEmpty() ? QVariant() : gRS->Bookmark();
}

void SpouseCrossCheck()
{
    const int answer = MsgBox(QStringLiteral("Clear existing tags and tag changes\nor cancel Spouse X Check."),
        vbYesNoCancel | vbQuestion, QStringLiteral("Spouse X Check"));
    if (answer == vbCancel)
        return;
    gTagSpouseFixes = answer == vbYes;
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        if (gRS)
            skipErrors([] { gRS->Close(); });
        gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY  Last, First"));
        setHourglass(true);
        if (!IsEmptyRS(gRS)) {
            gRS->MoveFirst();
            gSpouseAskDefault = 0;
            while (!gRS->EOF_()) {
                if (gTagSpouseFixes && flagOf(QStringLiteral("Tag"))) {
                    gRS->Edit();
                    setFlag(QStringLiteral("Tag"), false);
                    gRS->Update();
                    gDBchanged = true;
                }
                const QVariant here = gRS->Bookmark();
                if (!CheckMemberSpouse())
                    break;
                gRS->setBookmark(here);
                gRS->MoveNext();
            }
        }
        setHourglass(false);
        MsgBox(QStringLiteral("X check complete."), vbInformation, QStringLiteral("Spouse Record X Check"));
    } catch (const Error&) {
        setHourglass(false);
        GeneralError(QStringLiteral("Spouse X Check, SpouseCrossCheck"));
    }
    CloseDBObjects();
}

bool CheckMemberSpouse()
{
    if (flagOf(QStringLiteral("Xcheck")) || flagOf(QStringLiteral("Partner")))
        return true;
    gCheckMemberBM = gRS->Bookmark();
    QString kind;
    gCheckSpouseBM = FindSpouse(kind);
    gRS->setBookmark(gCheckMemberBM);
    if (kind.isEmpty()) {
        MarkNoSpouse();
        return true;
    }
    const auto person = [] {
        return FieldText(gRS, QStringLiteral("First")) + u' ' + FieldText(gRS, QStringLiteral("Last")) + u' '
            + FieldText(gRS, QStringLiteral("Cert"));
    };
    const QString member = person();
    gRS->setBookmark(gCheckSpouseBM);
    const QString spouse = person();
    gRS->setBookmark(gCheckMemberBM);
    QString reason;
    if (kind != QLatin1String("P")) {
        if (LastNamesSimilar()) {
            LinkSpousePair();
            return true;
        }
        reason = QStringLiteral("The last name of member referenced as spouse is not similar.");
    } else {
        reason = QStringLiteral("Possible spouse found by primary certificate holder.");
    }
    setHourglass(false);
    const int answer
        = MsgBox(QStringLiteral("Click Cancel to abort spouse record inconsistency check.\n") + member + u'\n'
                + spouse + u'\n' + reason + QStringLiteral("\nConfirm spousal association?"),
            vbYesNoCancel | vbExclamation | gSpouseAskDefault, QStringLiteral("Spouse Record Inconsistencies"));
    setHourglass(true);
    if (answer == vbYes) {
        LinkSpousePair();
        gSpouseAskDefault = vbDefaultButton1;
    } else if (answer == vbNo) {
        UnlinkSpousePair();
        gSpouseAskDefault = vbDefaultButton2;
    } else {
        return false;
    }
    return true;
}

bool LastNamesSimilar()
{
    gRS->setBookmark(gCheckMemberBM);
    const QString member = FieldText(gRS, QStringLiteral("Last"));
    gRS->setBookmark(gCheckSpouseBM);
    const QString spouse = FieldText(gRS, QStringLiteral("Last"));
    return member.contains(spouse) || spouse.contains(member);
}

void LinkSpousePair()
{
    const LinkData member = readLink(gCheckMemberBM);
    const LinkData spouse = readLink(gCheckSpouseBM);
    const QString wedding = member.Wedding.isEmpty() ? spouse.Wedding : member.Wedding;
    inOneTransaction([&] {
        writeLinkSide(gCheckSpouseBM, spouse, member, wedding);
        writeLinkSide(gCheckMemberBM, member, spouse, wedding);
    });
    if (gFieldChanged)
        gDBchanged = true;
}

void UnlinkSpousePair()
{
    inOneTransaction([] {
        clearLinkSide(gCheckSpouseBM);
        clearLinkSide(gCheckMemberBM);
    });
    gDBchanged = true;
}

void MarkNoSpouse()
{
    gRS->Edit();
    if (!FieldText(gRS, QStringLiteral("SpoCert")).isEmpty()) {
        SetMemberField(QString(), QStringLiteral("SpoCert"));
        setFlag(QStringLiteral("BDUchange"), true);
    }
    setFlag(QStringLiteral("Partner"), false);
    setFlag(QStringLiteral("Xcheck"), true);
    if (gTagSpouseFixes)
        setFlag(QStringLiteral("Tag"), true);
    gRS->Update();
    gDBchanged = true;
}

QString StripInitial(const QString& text)
{
    const int p = static_cast<int>(text.indexOf(u' ')) + 1;
    if (p == 0)
        return text;
    if (p <= 3)
        return text.mid(p);
    if (text.size() - p < 3)
        return text.left(p - 1);
    return text;
}

void ParseLastFirst(const QString& text, QString& last, QString& first)
{
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        throw Error(5, QStringLiteral("Invalid procedure call or argument"), QStringLiteral("ParseLastFirst"));
    last = text.left(comma);
    QString rest = TrimBlanks(text.mid(comma + 1));
    for (const QString& entry : gRankTitles) {
        const QString title = TrimBlanks(entry);
        const qsizetype at = rest.indexOf(title);
        if (at >= 0) {
            rest = TrimBlanks(rest.mid(at + title.size() + 1));
            break;
        }
    }
    const qsizetype next = rest.indexOf(u',');
    first = next >= 0 ? rest.left(next) : TrimBlanks(rest);
}

bool IsListedAsSpouse()
{
    const QVariant here = gRS->Bookmark();
    const QString cert = FieldText(gRS, QStringLiteral("Cert"));
    const bool listed = findOther(QStringLiteral("SpoCert"), cert, gRS->Fields(QStringLiteral("Mem_ID")).Value());
    gRS->setBookmark(here);
    return listed;
}

} // namespace kb
