// The shared rules of the organization model: elective offices, single
// holders and office codes.
#include "organization/OrgRules.h"

#include "core/DBcommon.h"
#include "core/TextHelpers.h"

#include <QStringList>

namespace kb {

namespace {

bool isElectivePost(int department, const QString& committee)
{
    static const QStringList standing {
        QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203"), QStringLiteral("208")};
    switch (department) {
    case 1:
        return true;
    case 2:
        return standing.contains(committee);
    case 5:
        return committee == QLatin1String("500");
    case 6:
        return committee == QLatin1String("600");
    default:
        return false;
    }
}

// "AP" for an apprentice's certificate, "W" for a women's certificate (a
// "W" or a digit first), else the certificate itself.
QString certificateKind(const QString& cert)
{
    if (cert.startsWith(QLatin1String("AP")))
        return QStringLiteral("AP");
    if (cert.startsWith(u'W') || (!cert.isEmpty() && cert.at(0).isDigit()))
        return QStringLiteral("W");
    return cert;
}

} // namespace

bool CheckElected(int department, const QString& committee, long memId, QString& reason)
{
    QString sql;
    BuildMemberSQL(7, sql, QString(), 0);
    const jet::RecordsetPtr adults = gDB->OpenRecordset(sql, jet::dbOpenSnapshot);
    if (IsEmptyRS(adults))
        return true;
    adults->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(memId)});
    if (adults->NoMatch())
        return true;
    if (static_cast<long>(Val(FieldText(adults, QStringLiteral("District")))) != gDistrict)
        return true;
    const QString other = FieldText(adults, QStringLiteral("OtherMember"));
    const QString kind = certificateKind(FieldText(adults, QStringLiteral("Cert")));
    if (kind == QLatin1String("AP"))
        reason = QStringLiteral("Apprentice");
    else if (kind == QLatin1String("W"))
        reason = QStringLiteral("Womens Certificate");
    if (other.compare(QLatin1String("INACTIVE"), Qt::CaseInsensitive) == 0)
        reason = QStringLiteral("Inactive");
    if (!isElectivePost(department, committee))
        return true;
    return other.isEmpty() && kind != QLatin1String("AP") && kind != QLatin1String("W");
}

bool IsSingleHolderJob(const QString& position, const QString& committee)
{
    static const QStringList individual {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"),
        QStringLiteral("104"), QStringLiteral("105"), QStringLiteral("106"), QStringLiteral("301"),
        QStringLiteral("500"), QStringLiteral("600"), QStringLiteral("609"), QStringLiteral("610"),
        QStringLiteral("700"), QStringLiteral("704"), QStringLiteral("707"), QStringLiteral("708"),
        QStringLiteral("800")};
    if (position == QLatin1String("0"))
        return true;
    return position == QLatin1String("7") && individual.contains(committee);
}

QString OfficeCode(const QString& department, const QString& position, const QString& committee)
{
    return department.trimmed() + position.trimmed() + committee.trimmed().mid(1);
}

QString CommitteeOfOffice(const QString& officeCode)
{
    return officeCode.left(1) + officeCode.mid(2, 2);
}

QStringList CommitteeDepartments(const jet::RecordsetPtr& departments)
{
    QStringList titles;
    for (; !departments->EOF_(); departments->MoveNext()) {
        const QString title = FieldText(departments, QStringLiteral("Dep_Title"));
        if (title.compare(QLatin1String("Bridge officers"), Qt::CaseInsensitive) != 0)
            titles << title;
    }
    return titles;
}

QString DepartmentDigit(int listIndex)
{
    return listIndex >= 0 && listIndex < 7 ? QString::number(listIndex + 2) : QString();
}

} // namespace kb
