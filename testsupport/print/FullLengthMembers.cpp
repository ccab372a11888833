// Full-length members for the tests of printed pages.
#include "testsupport/print/FullLengthMembers.h"

#include <QStringList>

namespace kbtest {

// The address is cut to 40 characters: the 5 taken off are the @ and ".com". For
// "Alexandra-Mariah" and 0 the local part has 18, so 17 letters of the domain are used,
// "chesapeakebayboat", and 18 + 1 + 17 + 4 is 40. A longer number shortens the domain, not the
// total.
QString fullLengthEmail(const QString& first, int i)
{
    const QString local = QStringLiteral("%1.%2").arg(first.toLower()).arg(i);
    return local + u'@' + QStringLiteral("chesapeakebayboatingassociation").left(40 - local.size() - 5)
        + QStringLiteral(".com");
}

std::vector<QVariantMap> fullLengthMembers(int n, const QString& last)
{
    const QStringList firsts = {QStringLiteral("Alexandra-Mariah"), QStringLiteral("Bartholomew-Jean"),
        QStringLiteral("Wilhelmina-Grace")};
    const QStringList grades = {QStringLiteral("AP"), QStringLiteral("JN"), QStringLiteral("SN")};
    // Each with the member's number, two digits for every member, so that
    // each value is its own and as long as the others.
    const QStringList streets = {QStringLiteral("123%1 North Shoreline Blvd Ext"),
        QStringLiteral("1039 Windward Passage Unit 4%1"), QStringLiteral("%1 Mainsail Court Harbor Ridge")};
    const QStringList seconds = {QStringLiteral("Building 12 Apartment 45%1 B-2"),
        QStringLiteral("Unit 3 Rear Cottage Suite 21%1"), QStringLiteral("Attn Harbormaster Office No %1")};
    const QStringList cities = {QStringLiteral("Rancho Santa Margarita Heights"),
        QStringLiteral("Port Washington North Village"), QStringLiteral("Wawaset Park Riverside Terrace")};
    const QStringList spouses
        = {QStringLiteral("Gwendolynn Abernathy-Whitcombe"), QStringLiteral("Maximiliana Oyelaran-Castellan"),
            QStringLiteral("Bartholomew Fairweather-Smythe"), QString()};
    std::vector<QVariantMap> members;
    // The same n and last name always give the same members, so a test can work out what a page
    // should show. With n of 0 the list is empty.
    for (int i = 0; i < n; ++i) {
        const QString first = firsts[i % 3];
        // At most 23 characters of the last name are kept and the number added, 25 in all up to
        // member 99. The address number is 10 + i % 90, so it stays within 10 to 99 and starts
        // again at member 90. Names, grades and addresses repeat every three members but spouses
        // every four, so that a missing spouse falls on each kind of member in turn.
        QVariantMap m {
            {QStringLiteral("Last"), last.left(23) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("First"), first}, {QStringLiteral("Grade"), grades[i % 3]},
            {QStringLiteral("Address"), streets[i % 3].arg(10 + i % 90)},
            {QStringLiteral("Address2"), seconds[i % 3].arg(10 + i % 90)},
            {QStringLiteral("City"), cities[i % 3]}, {QStringLiteral("State"), QStringLiteral("MD")},
            // A ZIP+4 code whose last four are not all 0, which print.
            {QStringLiteral("Zip"), QStringLiteral("%1").arg(214010001 + i)},
            {QStringLiteral("Phone"), QStringLiteral("410 555-%1").arg(1000 + i)},
            {QStringLiteral("BusPhone"), QStringLiteral("443 555-%1").arg(2000 + i)},
            {QStringLiteral("Spouse"), spouses[i % 4]},
            {QStringLiteral("Cert"), QStringLiteral("C%1").arg(300000 + i)},
            {QStringLiteral("Email"), fullLengthEmail(first, i)}};
        // Every third member is in capitals, which take more width in most fonts. The e-mail
        // address was made before this and stays in small letters.
        if (i % 3 == 2)
            for (const char* field : {"Last", "First", "Address", "Address2", "City", "Spouse"})
                m[QLatin1String(field)] = m[QLatin1String(field)].toString().toUpper();
        members.push_back(m);
    }
    return members;
}

// The form is "Alexandra-Mariah Smith00, AP" for a last name of Smith. A field missing from the
// map reads as empty text, while the space and comma remain.
QString firstLastGrade(const QVariantMap& member)
{
    return member[QStringLiteral("First")].toString() + u' ' + member[QStringLiteral("Last")].toString()
        + QStringLiteral(", ") + member[QStringLiteral("Grade")].toString();
}

} // namespace kbtest
