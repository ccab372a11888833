/*
 * Makes a database of invented members from a copy of a template, taking units, affiliations,
 * courses and offices from a reference database. buildSample reads the reference, copies the
 * template and has SampleWriter fill the copy inside one transaction. PeopleMaker draws the people
 * and hands each to a callback, which settles the rank and writes the row at once; little more
 * than a type is kept in memory. The remaining tables refer to people by Mem_ID, so they are
 * written after Members. What a seed gives depends on the sequence of draws, so adding, dropping
 * or moving one changes what follows it.
 */
#include "tools/mkdb/Sample.h"

#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "tools/mkdb/Builder.h"
#include "tools/mkdb/Failure.h"
#include "tools/mkdb/SampleWords.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <functional>
#include <random>

namespace mkdb {

namespace {

// The build whose schema data/schema describes; a sample database carries it
// as its upgrade stamp, as a database set up by that build would.
constexpr int kSchemaBuild = 978;

// Samples are dated against a fixed day, so that a seed always gives the
// same database whatever the day it is made.
constexpr int kThisYear = 2026;

using Row = QList<QPair<QString, QVariant>>;

// Repeatable draws: the Mersenne twister's output is fixed by the standard,
// and the reductions below are our own, so a seed gives the same database on
// every platform.
class Dice {
public:
    explicit Dice(quint64 seed)
        : engine_(seed)
    {
    }
    // The result lies in 0 to n - 1. For n of 1 or less it is 0 and the engine is left untouched,
    // so such a call doesn't shift the draws after it.
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(engine_() % static_cast<quint64>(n)); }
    // Both ends can come up: between(1, 12) is 1 + below(12). If high is less than low, below
    // gives 0 and the result is low.
    int between(int low, int high) { return low + below(high - low + 1); }
    // Takes one number from the engine whatever the percentage, so changing a percentage leaves
    // the position in the sequence alone at this call, though not in the branch it guards.
    bool chance(int percent) { return below(100) < percent; }
    // The list must have an entry, as index 0 is read even for a size of 0. The result refers into
    // the list and is valid no longer than the list is.
    const QString& pick(const QStringList& list) { return list[below(static_cast<int>(list.size()))]; }

    // One of the keys, drawn by the weights.
    QString weighted(const QList<QPair<QString, int>>& choices)
    {
        // The roll is reduced by each weight it passes. With weights 70, 20 and 10, a roll of 75
        // is not below 70, becomes 5, and then falls under 20, so the second key is chosen. The
        // weights need not add up to 100, but the list must not be empty.
        int total = 0;
        for (const auto& choice : choices)
            total += choice.second;
        int roll = below(total);
        for (const auto& choice : choices) {
            if (roll < choice.second)
                return choice.first;
            roll -= choice.second;
        }
        // Reached when the weights are all zero: the roll is then 0 and below none of them.
        return choices.last().first;
    }

private:
    std::mt19937_64 engine_;
};

struct Unit {
    qlonglong number = 0;
    QString code;
    QString name;
    int district = 0;
};

struct Office {
    QString dbCode;
    int order = 0;
};

// What the sample takes from the reference database.
struct Reference {
    // The unit the database belongs to: the squadron asked for, or the district itself as a unit.
    Unit unit;
    // Source of the previous units in a member's history. It may be empty, which history tests
    // before it draws from it.
    QList<Unit> others;
    // A district sample: the district's squadrons, whose members it holds.
    QList<Unit> squadrons;
    QStringList affiliations;
    QStringList courses;
    // The position in this list matters, not just the content: it decides which candidate holds an
    // office and which rank goes with it.
    QList<Office> slate;
};

// Holds some facts twice: row is what reaches the table, while the plain fields are what later
// steps test or copy. Changing a field doesn't change the row, so a correction has to be made in
// both, as marry does for the names and the sex.
struct Person {
    // Yes/No columns hold No unless set: Jet keeps no Null in them.
    Person()
    {
        // These defaults stand first in the row, so a value set later for the same column
        // overrides them when RowWriter goes through the row in order.
        row.reserve(100);
        for (const char* flag : {"NickOK", "Seascout", "SB_Status", "BDUchange", "Tag", "Partner", "Xcheck"})
            row.append({QString::fromLatin1(flag), false});
    }

    Row row;
    QString cert;
    QString first;
    QString last;
    QString sex;
    QString type;
    int birthYear = 0;
    bool affiliate = false;

    // Null and empty strings are dropped, so callers can pass a value that may be missing, such as
    // the grade of a member without one. It follows that set can't blank a column given earlier.
    // False and 0 are neither null nor empty, and are kept.
    void set(const QString& column, const QVariant& value)
    {
        if (!value.isNull() && !(value.typeId() == QMetaType::QString && value.toString().isEmpty()))
            row.append({column, value});
    }
    // The age test goes by year alone: with 2026 as the current year, a birth year of 2005 passes
    // and 2006 does not.
    bool canHoldOffice() const
    {
        return !affiliate && birthYear <= kThisYear - 21 && type.startsWith(QLatin1String("AC"))
            && !cert.startsWith(QLatin1String("AP")) && !cert.startsWith(QLatin1Char('W'));
    }
};

// Gives text such as 20260515. An impossible date yields an empty string, which Person::set would
// drop, so callers draw days from 1 to 28, which exist in every month.
QString dateText(int year, int month, int day)
{
    return QDate(year, month, day).toString(QStringLiteral("yyyyMMdd"));
}

// Zero padding keeps the width at six characters: 2026 and 3 give 202603.
QString monthText(int year, int month)
{
    return QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

QString text(const QVariant& value)
{
    return value.toString();
}

// Reads everything into memory and closes the reference database, so nothing later depends on it
// being open. The queries are ordered because the lists are drawn from by index: a different row
// order would give different people for the same seed.
Reference readReference(const SampleRequest& request, const QString& connect)
{
    Reference ref;
    auto db = jet::OpenDatabase(request.referencePath, false, true, connect);
    auto squadrons = db->OpenRecordset(QStringLiteral("SELECT * FROM AllSquadrons ORDER BY Squad_No"));
    bool found = false;
    for (; !squadrons->EOF_(); squadrons->MoveNext()) {
        Unit unit {squadrons->Fields("Squad_No").Value().toLongLong(),
            text(squadrons->Fields("Squad_Code").Value()), text(squadrons->Fields("Squad_Name").Value()),
            squadrons->Fields("Squad_District").Value().toInt()};
        // For a district sample the district's active squadrons are set apart as the ones to fill.
        // Its disbanded ones go with the units of other districts, so they can still appear as a
        // member's former squadron.
        if (request.district > 0) {
            if (unit.district == request.district && !squadrons->Fields("Squad_Disbanded").Value().toBool())
                ref.squadrons.append(unit);
            else
                ref.others.append(unit);
        } else if (unit.code.compare(request.unitCode.trimmed(), Qt::CaseInsensitive) == 0) {
            // The request's code is trimmed and compared without regard to case, so " abc " finds
            // ABC. The unit found stays out of the others, which keeps a member's former squadron
            // different from the present one.
            ref.unit = unit;
            found = true;
        } else {
            ref.others.append(unit);
        }
    }
    if (request.district > 0) {
        if (ref.squadrons.isEmpty())
            throw Failure(QStringLiteral("%1: district %2 has no squadrons")
                              .arg(request.referencePath)
                              .arg(request.district));
        // The district database's own identity, as Keelbook's district
        // databases carry it.
        ref.unit = {request.district * 100LL, QStringLiteral("D%1").arg(request.district), QStringLiteral("District"),
            request.district};
    } else if (!found) {
        throw Failure(QStringLiteral("%1: no squadron has the unit code %2")
                          .arg(request.referencePath, request.unitCode));
    }
    auto affiliates = db->OpenRecordset(QStringLiteral("SELECT AF_Desc FROM Affiliates ORDER BY AF_Ref"));
    for (; !affiliates->EOF_(); affiliates->MoveNext())
        ref.affiliations.append(text(affiliates->Fields(0).Value()));
    auto courses
        = db->OpenRecordset(QStringLiteral("SELECT Course_Abrv FROM EdCourses ORDER BY Course_Name"));
    for (; !courses->EOF_(); courses->MoveNext())
        ref.courses.append(text(courses->Fields(0).Value()));
    // District and squadron offices are told apart by SDN. Rows whose Forder is zero or less are
    // left out, and the order of the rest becomes the slate order.
    auto offices = db->OpenRecordset(QStringLiteral("SELECT DBCode, Forder FROM Rosetta WHERE SDN = '")
        + (request.district > 0 ? QStringLiteral("D") : QStringLiteral("S"))
        + QStringLiteral("' AND Forder > 0 ORDER BY Forder"));
    for (; !offices->EOF_(); offices->MoveNext())
        ref.slate.append({text(offices->Fields(0).Value()), offices->Fields(1).Value().toInt()});
    db->Close();
    // Both lists are drawn from with pick, which needs at least one entry. Stopping here comes
    // before any output has been made from them.
    if (ref.affiliations.isEmpty() || ref.courses.isEmpty())
        throw Failure(
            QStringLiteral("%1: the Affiliates and EdCourses tables are empty").arg(request.referencePath));
    return ref;
}

// Draws the people of one unit.
class PeopleMaker {
public:
    // `firstIndex` numbers the certificates of another unit's people on
    // from those of the units made before.
    PeopleMaker(const Reference& ref, quint64 seed, int firstIndex = 0)
        : ref_(ref)
        , dice_(seed)
        , firstIndex_(firstIndex)
    {
        // State, area code and towns are computed from the unit's numbers and not drawn, so a unit
        // has the same surroundings with every seed. District 5 takes the sixth state and area
        // code 200 + 35 = 235; the remainder keeps area codes within 200 to 899.
        state_ = QStringList {QStringLiteral("ME"), QStringLiteral("MD"), QStringLiteral("NC"),
            QStringLiteral("MI"), QStringLiteral("WA"), QStringLiteral("OR")}[ref.unit.district % 6];
        areaCode_ = QString::number(200 + ref.unit.district * 7 % 700);
        // Steps of three through the word list, wrapping at its end, give units with neighbouring
        // numbers different sets of towns.
        for (int i = 0; i < 5; ++i)
            towns_.append(words::towns[(ref.unit.number + i * 3) % words::towns.size()]);
    }

    // Hands each member to `take` as soon as it is drawn.
    void members(int count, const std::function<void(Person&)>& take)
    {
        // Counts people, not couples, and also numbers the certificates. A spouse is drawn only
        // while there is room for two, so the total comes out at exactly count.
        int made = 0;
        while (made < count) {
            Person primary = member(firstIndex_ + made, primaryType());
            if (made + 1 < count && dice_.chance(30)) {
                // Both are drawn before either is handed over, because marry changes both rows and
                // take writes a row out at once.
                Person spouse = member(firstIndex_ + made + 1, spouseType());
                marry(primary, spouse);
                take(primary);
                take(spouse);
                made += 2;
            } else {
                if (dice_.chance(35))
                    nonMemberSpouse(primary);
                take(primary);
                ++made;
            }
        }
    }

    // Affiliates get neither a certificate nor a member type, and the empty type also keeps them
    // from being candidates for an office. Their affiliation comes from the reference database.
    void affiliates(int count, const std::function<void(Person&)>& take)
    {
        for (int i = 0; i < count; ++i) {
            Person p;
            p.affiliate = true;
            name(p, dice_.chance(50) ? QStringLiteral("M") : QStringLiteral("F"));
            p.birthYear = dice_.between(1945, 2000);
            p.set(QStringLiteral("OtherMember"), dice_.pick(ref_.affiliations));
            p.set(QStringLiteral("District"), QString::number(ref_.unit.district));
            p.set(QStringLiteral("Squadron"), QString::number(ref_.unit.number));
            address(p);
            p.set(QStringLiteral("Phone"), phone());
            if (dice_.chance(60))
                p.set(QStringLiteral("Email"), email(p, 9000 + i));
            // The callback gets the person by reference and may still add to the row, as the rank
            // step does for members; the person is gone after this turn of the loop.
            take(p);
        }
    }

    Dice& dice() { return dice_; }

private:
    QString primaryType()
    {
        // The weights add up to 100 and can be read as percentages. The types beginning with AC,
        // 83 of them, are the ones that can pass canHoldOffice, so these weights also decide how
        // many candidates there are.
        return dice_.weighted({{QStringLiteral("AC10"), 72}, {QStringLiteral("AC11"), 6},
            {QStringLiteral("AC20"), 5}, {QStringLiteral("LM10"), 4}, {QStringLiteral("AP10"), 5},
            {QStringLiteral("WC10"), 2}, {QStringLiteral("SC10"), 3}, {QStringLiteral("ST10"), 3}});
    }

    QString spouseType()
    {
        // An AC12 or AC11 spouse can become an office candidate like a primary member; an FM10
        // cannot.
        return dice_.weighted(
            {{QStringLiteral("FM10"), 70}, {QStringLiteral("AC12"), 20}, {QStringLiteral("AC11"), 10}});
    }

    // The number comes from the member's index, so different indexes give different certificates,
    // apart from the AP form, whose numbers repeat after 90000. Index 5 gives C100005 for type
    // AC10, AP10005 for AP10 and W100005 for WC10.
    static QString certFor(int index, const QString& type)
    {
        if (type.startsWith(QLatin1String("AP")))
            return QStringLiteral("AP%1").arg(10000 + index % 90000);
        if (type.startsWith(QLatin1Char('W')))
            return QStringLiteral("W%1").arg(100000 + index);
        return QStringLiteral("BCDE")[index % 4] + QString::number(100000 + index);
    }

    void name(Person& p, const QString& sex)
    {
        p.sex = sex;
        p.first = dice_.pick(sex == QLatin1String("M") ? words::maleFirst : words::femaleFirst);
        if (p.last.isEmpty())
            p.last = dice_.pick(words::lastNames);
        p.set(QStringLiteral("Last"), p.last);
        p.set(QStringLiteral("First"), p.first);
        p.set(QStringLiteral("Memsex"), sex);
    }

    // Numbers from 555-0100 to 555-0199 are set aside for fictional use, so a sample doesn't hold
    // someone's real number.
    QString phone()
    {
        return QStringLiteral("%1 555-01%2").arg(areaCode_).arg(dice_.below(100), 2, 10, QLatin1Char('0'));
    }

    QString email(const Person& p, int index)
    {
        // Spaces and apostrophes in names would not suit the address, so they are removed. The
        // index adds a number from 0 to 96 and chooses one of three domains reserved for examples;
        // the whole is cut at 40 characters.
        QString local = (p.first + QLatin1Char('.') + p.last).toLower();
        local.remove(QLatin1Char(' ')).remove(QLatin1Char('\''));
        static const QStringList domains {
            QStringLiteral("example.org"), QStringLiteral("example.net"), QStringLiteral("example.com")};
        return QStringLiteral("%1%2@%3").arg(local).arg(index % 97).arg(domains[index % 3]).left(40);
    }

    void address(Person& p)
    {
        p.set(QStringLiteral("Address"),
            QStringLiteral("%1 %2 %3")
                .arg(dice_.between(1, 9999))
                .arg(dice_.pick(words::streets), dice_.pick(words::streetKinds)));
        if (dice_.chance(10))
            p.set(QStringLiteral("Address2"), QStringLiteral("Apt %1").arg(dice_.between(1, 40)));
        // The index is kept, not just the town's name, because the ZIP is worked out from it too:
        // people of one unit in the same town share their first five digits.
        const int town = dice_.below(static_cast<int>(towns_.size()));
        p.set(QStringLiteral("City"), towns_[town]);
        p.set(QStringLiteral("State"), state_);
        // Stays within 10000 to 98999. Unit 500 and town 2 give 18500 + 22 = 18522, hence 28522.
        QString zip = QStringLiteral("%1").arg(
            10000 + (ref_.unit.number * 37 + town * 11) % 89000, 5, 10, QLatin1Char('0'));
        // As a roster import stores it: a ZIP without its four more digits
        // gets "-0000".
        zip += dice_.chance(30) ? QStringLiteral("-%1").arg(dice_.between(1000, 9999)) : QStringLiteral("-0000");
        p.set(QStringLiteral("Zip"), zip);
    }

    // A second address for part of the year. SB_Status was false in the defaults, and this later
    // true overrides it.
    void awayAddress(Person& p)
    {
        p.set(QStringLiteral("SB_Status"), true);
        p.set(QStringLiteral("SB_Where"), QStringLiteral("H"));
        p.set(QStringLiteral("SB_Address"),
            QStringLiteral("%1 %2 %3")
                .arg(dice_.between(1, 999))
                .arg(dice_.pick(words::streets), QStringLiteral("Key")));
        p.set(QStringLiteral("SB_City"), dice_.pick(words::awayTowns));
        p.set(QStringLiteral("SB_State"), QStringLiteral("FL"));
        p.set(QStringLiteral("SB_Zip"), QStringLiteral("3%1").arg(dice_.between(2000, 4999)));
        p.set(QStringLiteral("SB_Phone"),
            QStringLiteral("305 555-01%1").arg(dice_.below(100), 2, 10, QLatin1Char('0')));
    }

    // Grades are taken in order, each a year or more after the one before;
    // the highest one gives the member's grade, all of them with electives a
    // senior navigator.
    void education(Person& p, int fromYear)
    {
        static const QStringList grades {QStringLiteral("GH_S"), QStringLiteral("GH_P"),
            QStringLiteral("GH_AP"), QStringLiteral("GH_JN"), QStringLiteral("GH_N")};
        static const QStringList codes {QStringLiteral("S"), QStringLiteral("P"), QStringLiteral("AP"),
            QStringLiteral("JN"), QStringLiteral("N")};
        static const QStringList electives {QStringLiteral("GH_EM"), QStringLiteral("GH_IQ"),
            QStringLiteral("GH_ME"), QStringLiteral("GH_Sail"), QStringLiteral("GH_W"),
            QStringLiteral("GH_IT"), QStringLiteral("GH_IA"), QStringLiteral("GH_OT"),
            QStringLiteral("GH_CP")};
        // The loop ends at the first failed draw or once the year passes the fixed current year,
        // so a member with a grade also has all the grades below it. Roughly 8 in 100 members
        // reach the last one: 0.65 times 0.6 four times over.
        int year = fromYear;
        QString grade;
        for (int g = 0; g < grades.size() && dice_.chance(g == 0 ? 65 : 60); ++g) {
            year += dice_.between(0, 3);
            if (year > kThisYear)
                break;
            p.set(grades[g], monthText(year, dice_.between(1, 12)));
            grade = codes[g];
            if (g == 2 && dice_.chance(50)) {
                p.set(QStringLiteral("AP_101A"), dateText(year, dice_.between(1, 12), dice_.between(1, 28)));
                p.set(QStringLiteral("AP_102A"), dateText(year, dice_.between(1, 12), dice_.between(1, 28)));
            }
            if (g == 3 && dice_.chance(50))
                p.set(QStringLiteral("JN_101A"), dateText(year, dice_.between(1, 12), dice_.between(1, 28)));
        }
        int taken = 0;
        // Electives are drawn independently of the grades, so a member without a grade may have
        // some. They are counted for the test below, which needs three together with the top
        // grade.
        for (const QString& elective : electives) {
            if (dice_.chance(18)) {
                p.set(elective, monthText(dice_.between(fromYear, kThisYear), dice_.between(1, 12)));
                ++taken;
            }
        }
        if (grade == QLatin1String("N") && taken >= 3)
            grade = QStringLiteral("SN");
        // Without a grade the string is empty and set leaves the column out.
        p.set(QStringLiteral("Grade"), grade);
        // Open only to those above the first grade. The expiry is the last day of the third year
        // after: 2024 gives 20271231.
        if (!grade.isEmpty() && grade != QLatin1String("S") && dice_.chance(12)) {
            const int id = dice_.between(fromYear, kThisYear);
            p.set(QStringLiteral("ID_001"), dateText(id, dice_.between(1, 12), dice_.between(1, 28)));
            p.set(QStringLiteral("IDEXPR"), dateText(id + 3, 12, 31));
        }
        if (dice_.chance(6))
            p.set(QStringLiteral("VSC_01"),
                dateText(dice_.between(fromYear, kThisYear), dice_.between(1, 12), dice_.between(1, 28)));
        if (dice_.chance(5))
            p.set(QStringLiteral("LDP"), monthText(dice_.between(fromYear, kThisYear), dice_.between(1, 12)));
        if (dice_.chance(4)) {
            const int pro = dice_.between(fromYear, kThisYear);
            p.set(QStringLiteral("ED_PRO"), dateText(pro, dice_.between(1, 12), dice_.between(1, 28)));
            if (dice_.chance(50))
                p.set(QStringLiteral("ED_ACH"), dateText(pro, 12, 1));
        }
    }

    void boat(Person& p)
    {
        p.set(QStringLiteral("BoatName"), dice_.pick(words::boatNames));
        p.set(QStringLiteral("BoatType"), dice_.pick(words::boatTypes));
        p.set(QStringLiteral("BoatPort"), dice_.pick(towns_));
        // The other measures follow from the length by whole-number division, so they stay in
        // proportion: 30 feet gives a beam of 11, a draft of 4, a clearance of 14 and 150 gallons
        // of fuel.
        const int length = dice_.between(14, 52);
        p.set(QStringLiteral("BoatOAL"), QStringLiteral("%1'").arg(length));
        p.set(QStringLiteral("BoatBeam"), QStringLiteral("%1'").arg(length / 3 + 1));
        p.set(QStringLiteral("BoatDraft"), QStringLiteral("%1'").arg(length / 9 + 1));
        p.set(QStringLiteral("BoatPower"), dice_.pick(words::engines));
        p.set(QStringLiteral("BoatFuelCap"), QStringLiteral("%1 gal").arg(length * 5));
        p.set(QStringLiteral("BoatSpeed"), QStringLiteral("%1 kts").arg(dice_.between(5, 35)));
        p.set(QStringLiteral("BoatRange"), QStringLiteral("%1 nm").arg(dice_.between(40, 400)));
        p.set(QStringLiteral("BoatClearance"), QStringLiteral("%1'").arg(length / 3 + 4));
        p.set(QStringLiteral("BoatBerths"), QString::number(dice_.between(0, 6)));
        if (dice_.chance(30))
            p.set(QStringLiteral("mmsinum"), 999000000 + dice_.below(999999));
        if (dice_.chance(20))
            p.set(QStringLiteral("CallSign"),
                QStringLiteral("XK%1%2%3")
                    .arg(dice_.below(10))
                    .arg(QChar('A' + dice_.below(26)))
                    .arg(QChar('A' + dice_.below(26))));
    }

    // certYear must not be later than the fixed current year, since the years of membership and
    // the ranges drawn here are counted from it. member bounds it before calling.
    void history(Person& p, int certYear)
    {
        p.set(QStringLiteral("OS"), QString::number(ref_.unit.number));
        p.set(QStringLiteral("OD"), QString::number(ref_.unit.district));
        if (!ref_.others.isEmpty() && dice_.chance(10)) {
            // Number and district are taken from the same unit, so the former squadron and
            // district agree with each other.
            const Unit& before = ref_.others[dice_.below(static_cast<int>(ref_.others.size()))];
            p.set(QStringLiteral("PS"), QString::number(before.number));
            p.set(QStringLiteral("PD"), QString::number(before.district));
            p.set(QStringLiteral("Transfer"),
                dateText(dice_.between(certYear, kThisYear), dice_.between(1, 12), 1));
        }
        if (!ref_.others.isEmpty() && dice_.chance(5))
            p.set(QStringLiteral("Squad1"),
                ref_.others[dice_.below(static_cast<int>(ref_.others.size()))].name);
        const int years = kThisYear - certYear;
        p.set(QStringLiteral("TotYrs"), years);
        // Merits can't exceed the years of membership, and the two marks below depend on them: 5
        // or more give a senior year, 25 or more a life year as well.
        const int merits = qMin(years, dice_.between(0, years));
        p.set(QStringLiteral("GH_Merit"), merits);
        if (merits >= 5)
            p.set(QStringLiteral("GH_Senior"), QString::number(certYear + 5 + dice_.below(3)));
        if (merits >= 25)
            p.set(QStringLiteral("GH_Life"), QString::number(certYear + 25 + dice_.below(3)));
        p.set(QStringLiteral("LastHQ"), dateText(kThisYear, 5, 15));
        if (dice_.chance(20))
            p.set(QStringLiteral("LastBDU"),
                dateText(kThisYear - dice_.below(3), dice_.between(1, 12), dice_.between(1, 28)));
        p.set(QStringLiteral("BDUchange"), dice_.chance(3));
    }

    // Draws a whole member in a fixed sequence. The index must be unique within the database,
    // since the certificate is made from it. Marriage and rank are added later by the callers, as
    // they depend on other people.
    Person member(int index, const QString& type)
    {
        Person p;
        p.type = type;
        p.cert = certFor(index, type);
        const bool man = type != QLatin1String("WC10") && dice_.chance(55);
        name(p, man ? QStringLiteral("M") : QStringLiteral("F"));
        p.birthYear = type == QLatin1String("ST10") ? dice_.between(2006, 2010) : dice_.between(1938, 2001);
        // Keeps the year within 1970 to 2026, which education and history rely on. Born in 1938
        // and joining at 16 gives 1954, raised to 1970; born in 2010 and joining at 20 gives 2030,
        // lowered to 2026.
        const int certYear = qBound(1970, p.birthYear + dice_.between(16, 45), kThisYear);
        p.set(QStringLiteral("Cert"), p.cert);
        p.set(QStringLiteral("District"), QString::number(ref_.unit.district));
        p.set(QStringLiteral("Squadron"), QString::number(ref_.unit.number));
        p.set(QStringLiteral("MemTypeStat"), type);
        p.set(QStringLiteral("Birthday"), dateText(p.birthYear, dice_.between(1, 12), dice_.between(1, 28)));
        p.set(QStringLiteral("CertDate"), dateText(certYear, dice_.between(1, 12), dice_.between(1, 28)));
        address(p);
        p.set(QStringLiteral("Phone"), phone());
        if (dice_.chance(25))
            p.set(QStringLiteral("BusPhone"), phone());
        if (dice_.chance(10))
            p.set(QStringLiteral("BusExt"), QString::number(dice_.between(10, 9999)));
        p.set(QStringLiteral("Phonetag"), dice_.chance(20) ? QStringLiteral("Y") : QStringLiteral("N"));
        if (dice_.chance(8))
            p.set(QStringLiteral("Fax"), phone());
        // A roster import stores a missing cell phone as zeros.
        p.set(QStringLiteral("CellPhone"), dice_.chance(55) ? phone() : QStringLiteral("000 000-0000"));
        if (dice_.chance(80)) {
            p.set(QStringLiteral("Email"), email(p, index));
            p.set(QStringLiteral("EmailOK"), dice_.chance(4) ? QStringLiteral("5") : QStringLiteral("0"));
        }
        if (dice_.chance(10)) {
            p.set(QStringLiteral("Nickname"), dice_.pick(words::nicknames));
            p.set(QStringLiteral("NickOK"), dice_.chance(70));
        }
        if (type == QLatin1String("ST10") && dice_.chance(40))
            p.set(QStringLiteral("Seascout"), true);
        education(p, certYear);
        history(p, certYear);
        if (dice_.chance(45))
            boat(p);
        if (dice_.chance(5))
            awayAddress(p);
        return p;
    }

    // Two members married to each other: each names the other, the second
    // shares the first's home, boat port and certificate as primary holder.
    void marry(Person& a, Person& b)
    {
        // The name is held both in the field and in the row. The field is read again below for the
        // other one's Spouse text, the row is what gets written, so both are changed.
        b.last = a.last;
        for (auto& [column, value] : b.row) {
            if (column == QLatin1String("Last"))
                value = a.last;
        }
        // The second one's own address is already in the row. The copies are appended after it and
        // win because RowWriter keeps the last value of a column.
        for (const auto& [column, value] : a.row) {
            if (column == QLatin1String("Address") || column == QLatin1String("Address2")
                || column == QLatin1String("City") || column == QLatin1String("State")
                || column == QLatin1String("Zip") || column == QLatin1String("Phone"))
                b.row.append({column, value});
        }
        const QString wedding = dateText(qMax(a.birthYear, b.birthYear) + dice_.between(20, 35) > kThisYear
                ? kThisYear - 1
                : qMax(a.birthYear, b.birthYear) + dice_.between(20, 35),
            dice_.between(1, 12), dice_.between(1, 28));
        // Most couples drawn with the same sex have the second one's sex and first name redrawn.
        // Again both the fields and the row entries are brought into line.
        if (a.sex == b.sex && dice_.chance(80)) {
            b.sex = a.sex == QLatin1String("M") ? QStringLiteral("F") : QStringLiteral("M");
            b.first = dice_.pick(b.sex == QLatin1String("M") ? words::maleFirst : words::femaleFirst);
            for (auto& [column, value] : b.row) {
                if (column == QLatin1String("Memsex"))
                    value = b.sex;
                if (column == QLatin1String("First"))
                    value = b.first;
            }
        }
        // Run once in each direction, and only after the names and sex are final, because each
        // side stores the other's. The Spouse text is cut at 30 characters.
        for (auto [one, other] : {std::pair<Person*, Person*>(&a, &b), std::pair<Person*, Person*>(&b, &a)}) {
            one->set(
                QStringLiteral("Spouse"), QStringLiteral("%1 %2").arg(other->first, other->last).left(30));
            one->set(QStringLiteral("SpoCert"), other->cert);
            one->set(QStringLiteral("Sposex"), other->sex);
            one->set(QStringLiteral("Wedding"), wedding);
            one->set(QStringLiteral("Partner"), true);
        }
        // Set on the second one alone, so the column tells the holder of the joint membership from
        // the dependent member.
        b.set(QStringLiteral("PCert"), a.cert);
    }

    void nonMemberSpouse(Person& p)
    {
        // This spouse exists only as text in the member's row: there is no row or certificate of
        // their own, so SpoCert and Partner are not set. The wedding is no later than the year
        // before the fixed current one: born in 2001 and marrying at 30 gives 2031, lowered to
        // 2025.
        const QString sex = p.sex == QLatin1String("M") ? QStringLiteral("F") : QStringLiteral("M");
        const QString first = dice_.pick(sex == QLatin1String("M") ? words::maleFirst : words::femaleFirst);
        p.set(QStringLiteral("Spouse"), QStringLiteral("%1 %2").arg(first, p.last).left(30));
        p.set(QStringLiteral("Sposex"), sex);
        if (dice_.chance(60))
            p.set(QStringLiteral("Wedding"),
                dateText(qMin(p.birthYear + dice_.between(20, 35), kThisYear - 1), dice_.between(1, 12),
                    dice_.between(1, 28)));
    }

    // Held by reference, so the Reference must outlive the maker.
    const Reference& ref_;
    Dice dice_;
    int firstIndex_ = 0;
    QString state_;
    QString areaCode_;
    QStringList towns_;
};

// The ranks that go with the offices of the slate, by position in it.
QString rankForOffice(int slatePosition)
{
    if (slatePosition == 0)
        return QStringLiteral("Cdr");
    if (slatePosition <= 5)
        return QStringLiteral("Lt/C");
    if (slatePosition <= 9)
        return QStringLiteral("1st/Lt");
    return QStringLiteral("Lt");
}

// Splits an office code by position: the first character is the department, the second the
// position, and the next two complete the committee. 2301 becomes department 2, position 3,
// committee 201. Only level S carries the squadron's number, other levels store 0. The two watch
// flags are opposites, so a row belongs to either the current or the next watch.
Row assignment(qlonglong memId, const Unit& unit, const QString& dbCode, const QString& level, bool nextWatch)
{
    const QString department = dbCode.left(1);
    return {{QStringLiteral("Mem_ID"), memId},
        {QStringLiteral("Sqd_No"), level == QLatin1String("S") ? unit.number : 0},
        {QStringLiteral("Department"), department},
        {QStringLiteral("Committee"), department + dbCode.mid(2, 2)},
        {QStringLiteral("Position"), dbCode.mid(1, 1)}, {QStringLiteral("SDN"), level},
        {QStringLiteral("HQ_OD"), !nextWatch}, {QStringLiteral("NewOD"), nextWatch}};
}

// Adds rows to a table. Each row sets every column met so far (Null where it
// has no value; a later value of a column wins over an earlier one), so that
// the inserts are one and the same statement.
class RowWriter {
public:
    RowWriter(jet::Database& db, const QString& table)
        : rs_(db.OpenRecordset(table))
    {
    }
    // Closing is tied to the scope, so a caller that wants to read the table afterwards ends the
    // writer's scope first.
    ~RowWriter() { rs_->Close(); }
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    void add(const Row& row)
    {
        // Clears what the previous row left behind. Without this a member with no fax would be
        // given the fax number of the one before.
        values_.fill(QVariant(), columns_.size());
        for (const auto& [column, value] : row) {
            auto it = position_.constFind(column);
            if (it == position_.cend()) {
                // A column's place is the number of columns known before it, and both lists grow
                // together, so columns_[i] and values_[i] stay a pair.
                it = position_.insert(column, static_cast<int>(columns_.size()));
                columns_.append(column);
                values_.append(QVariant());
            }
            // Plain assignment is what makes the last entry win: a row with Partner false and
            // later Partner true stores true.
            values_[*it] = value;
        }
        rs_->AddNew();
        for (int i = 0; i < columns_.size(); ++i)
            rs_->Fields(columns_[i]).setValue(values_[i]);
        rs_->Update();
    }

private:
    jet::RecordsetPtr rs_;
    QStringList columns_;
    QHash<QString, int> position_;
    QVariantList values_;
};

void insertRows(jet::Database& db, const QString& table, const QList<Row>& rows)
{
    RowWriter writer(db, table);
    for (const Row& row : rows)
        writer.add(row);
}

// Members rows are inserted without a Mem_ID, so the database gives them one. Sorting by it lets
// the caller match the i-th id with the i-th person written, which holds as long as the ids rise
// in the order of insertion.
QList<qlonglong> memberIds(jet::Database& db)
{
    QList<qlonglong> ids;
    auto rs = db.OpenRecordset(QStringLiteral("SELECT Mem_ID FROM Members ORDER BY Mem_ID"));
    for (; !rs->EOF_(); rs->MoveNext())
        ids.append(rs->Fields(0).Value().toLongLong());
    rs->Close();
    return ids;
}

struct UserField {
    QString name;
    int type;
    long size;
    QString code;
};

// Joined Club is a text column wide enough for the eight digits dateText gives, not a date column.
const QList<UserField> kUserFields {{QStringLiteral("Dues Paid"), jet::dbBoolean, 0, QStringLiteral("B")},
    {QStringLiteral("Dinner Choice"), jet::dbText, 20, QStringLiteral("T20")},
    {QStringLiteral("Joined Club"), jet::dbText, 10, QStringLiteral("D")},
    {QStringLiteral("Volunteer Hours"), jet::dbLong, 0, QStringLiteral("L")}};

// The columns are added to UserFields first, since the rows at the end name them. Each field also
// gets a FieldNames row that describes it, numbered from 3 upwards in GridOrder.
void addUserFields(jet::Database& db, const QList<qlonglong>& ids, Dice& dice)
{
    auto table = db.TableDefs(QStringLiteral("UserFields"));
    QList<Row> dictionary;
    for (int i = 0; i < kUserFields.size(); ++i) {
        const UserField& f = kUserFields[i];
        table->Fields().Append(table->CreateField(f.name, f.type, f.size));
        dictionary.append({{QStringLiteral("MyFieldName"), f.name}, {QStringLiteral("UserFieldName"), f.name},
            {QStringLiteral("FieldTable"), QStringLiteral("UserFields")},
            {QStringLiteral("GridLocation"), QStringLiteral("User")}, {QStringLiteral("GridOrder"), i + 3},
            {QStringLiteral("BDUType"), f.code}});
    }
    insertRows(db, QStringLiteral("FieldNames"), dictionary);
    QList<Row> values;
    for (qlonglong id : ids) {
        // Every id gets a row with Dues Paid; the other fields are left out at random and come out
        // as Null.
        Row row {{QStringLiteral("Mem_ID"), id}, {QStringLiteral("Dues Paid"), dice.chance(85)}};
        if (dice.chance(40))
            row.append({QStringLiteral("Dinner Choice"), dice.pick(words::dinners)});
        if (dice.chance(50))
            row.append({QStringLiteral("Joined Club"),
                dateText(dice.between(1990, kThisYear - 1), dice.between(1, 12), 1)});
        if (dice.chance(30))
            row.append({QStringLiteral("Volunteer Hours"), dice.between(1, 120)});
        values.append(row);
    }
    insertRows(db, QStringLiteral("UserFields"), values);
}

// Fills a copy of the template with the unit and its people.
class SampleWriter {
public:
    // dice_ refers to the maker's own dice, so the writer goes on in the same sequence and the
    // maker must outlive it. The object serves for a single write, as its lists are filled and
    // never cleared.
    SampleWriter(jet::Database& db, const Reference& ref, PeopleMaker& maker)
        : db_(db)
        , ref_(ref)
        , maker_(maker)
        , dice_(maker.dice())
    {
    }

    void write(int memberCount)
    {
        // One transaction: the file is written once, not row by row. The
        // people go to the table as they are drawn.
        auto& workspace = jet::DBEngine::Workspaces(0);
        workspace.BeginTrans();
        {
            // The block ends the writer's life and closes Members before memberIds reads the table
            // back.
            RowWriter members(db_, QStringLiteral("Members"));
            const auto take = [&](Person& p) {
                // The rank comes first for two reasons: it adds to the row about to be written,
                // and it records the person's position as the size of people_ before the append.
                rankIfCandidate(p);
                people_.append({p.type, p.affiliate});
                members.add(p.row);
            };
            if (ref_.squadrons.isEmpty())
                maker_.members(memberCount, take);
            else
                districtMembers(memberCount, take);
            // Added on top of the member count: 200 members bring 8 affiliates, 10 members bring
            // 1, and none bring none.
            maker_.affiliates(memberCount > 0 ? qMax(1, memberCount / 25) : 0, take);
        }
        // The order matters from here on: the holders and ids are read by assignments, meritMarks
        // and homeSquad.
        chooseHolders();
        ids_ = memberIds(db_);
        // Rows already in the template would shift the ids against people_ and give offices and
        // marks to the wrong persons, so a difference in number stops the work before the commit.
        if (ids_.size() != people_.size())
            throw Failure(QStringLiteral("the template's Members table was not empty"));
        addUserFields(db_, ids_, dice_);
        insertRows(db_, QStringLiteral("MemberCom"), assignments());
        insertRows(db_, QStringLiteral("MeritMarks"), meritMarks());
        insertRows(db_, QStringLiteral("HomeSquad"), {homeSquad()});
        workspace.CommitTrans();
    }

private:
    // What is kept of a person once its row is written.
    struct Drawn {
        QString type;
        bool affiliate = false;
    };

    // A district's members: the members spread over its squadrons, each
    // squadron's people drawn as that squadron's, its first candidate its
    // commander.
    void districtMembers(int memberCount, const std::function<void(Person&)>& take)
    {
        const int units = static_cast<int>(ref_.squadrons.size());
        int made = 0;
        for (int i = 0; i < units; ++i) {
            // The copy keeps the shared lists and changes only the unit, so the people get that
            // squadron's number, towns and area code. It lives as long as the maker that refers to
            // it.
            Reference squadron = ref_;
            squadron.unit = ref_.squadrons[i];
            // Each squadron has a sequence of its own, seeded from the main one, so what is drawn
            // within one doesn't disturb the seed of the next. Passing made continues the
            // certificate numbers across squadrons.
            PeopleMaker maker(squadron, maker_.dice().between(1, 1 << 30), made);
            // The remainder goes to the first squadrons, one each: 100 members over 7 squadrons
            // give 15, 15 and then 14 five times. With fewer members than squadrons the last ones
            // get none.
            const int count = memberCount / units + (i < memberCount % units ? 1 : 0);
            commanderDue_ = true;
            maker.members(count, take);
            made += count;
        }
        // Still set if the last squadron had nobody who could hold an office.
        commanderDue_ = false;
    }

    // The members who may hold an office, in the order drawn: the k-th of
    // them holds the k-th office of the slate and its rank; the next four
    // are past commanders. In a district, each squadron's first candidate
    // is its commander.
    void rankIfCandidate(Person& p)
    {
        if (!p.canHoldOffice())
            return;
        // A squadron's commander is not added to the candidates, so the district's own offices go
        // to other people.
        if (commanderDue_) {
            p.set(QStringLiteral("Rank"), QStringLiteral("Cdr"));
            p.set(QStringLiteral("SquadRank"), QStringLiteral("Cdr"));
            commanderDue_ = false;
            return;
        }
        // k is the number of candidates so far, and thus this one's place in the slate. With 20
        // offices, k from 0 to 19 takes the rank of that office, 20 to 23 are past commanders, and
        // later ones have no rank.
        const int k = static_cast<int>(candidates_.size());
        candidates_.append(static_cast<int>(people_.size()));
        const int offices = static_cast<int>(ref_.slate.size());
        const QString rank = k < offices ? rankForOffice(k)
            : k < offices + 4            ? QStringLiteral("P/C")
                                         : QString();
        if (!rank.isEmpty()) {
            p.set(QStringLiteral("Rank"), rank);
            p.set(QStringLiteral("SquadRank"), rank);
        }
    }

    // The office holders of the current watch, in slate order; with fewer
    // candidates than offices some hold several.
    void chooseHolders()
    {
        if (candidates_.isEmpty())
            return;
        // Wraps around when candidates run short: with 5 of them, the sixth office goes to the
        // first again. Without any the list stays empty, and the later steps allow for that.
        for (int k = 0; k < ref_.slate.size(); ++k)
            holders_.append(candidates_[k % candidates_.size()]);
    }

    QList<Row> assignments()
    {
        QList<Row> rows;
        const bool district = !ref_.squadrons.isEmpty();
        const QString level = district ? QStringLiteral("D") : QStringLiteral("S");
        for (int k = 0; k < holders_.size(); ++k)
            rows.append(assignment(ids_[holders_[k]], ref_.unit, ref_.slate[k].dbCode, level, false));
        // The next watch covers at most the first six offices, each moved on by one candidate: the
        // holder of the second office is put down for the first. With a single candidate the
        // remainder is 0 and the same person stays.
        for (int k = 0; k < 6 && k < ref_.slate.size() && !candidates_.isEmpty(); ++k) {
            const int holder = candidates_[(k + 1) % candidates_.size()];
            rows.append(assignment(ids_[holder], ref_.unit, ref_.slate[k].dbCode, level, true));
        }
        // Members of the standing committees, other than their chairs.
        static const QStringList committees {
            QStringLiteral("2301"), QStringLiteral("2302"), QStringLiteral("2303")};
        // Squadron samples only, and only with at least 13 candidates.
        for (int c = 0; c < committees.size() && candidates_.size() > 12 && !district; ++c) {
            for (int m = 0; m < 2; ++m) {
                // Places 11 to 16 of the candidates, two for each committee. With just 13
                // candidates, place 16 wraps to 3, someone who may hold an office already.
                const int holder = candidates_[(c * 2 + m + 11) % candidates_.size()];
                rows.append(assignment(ids_[holder], ref_.unit, committees[c], QStringLiteral("S"), false));
            }
        }
        // Two assignments beyond the unit's own slate, at levels D and N, for the third and fourth
        // candidates; more than three are needed for index 3 to exist.
        if (candidates_.size() > 3) {
            rows.append(assignment(
                ids_[candidates_[2]], ref_.unit, QStringLiteral("4306"), QStringLiteral("D"), false));
            rows.append(assignment(
                ids_[candidates_[3]], ref_.unit, QStringLiteral("5351"), QStringLiteral("N"), false));
        }
        return rows;
    }

    QList<Row> meritMarks()
    {
        QList<Row> rows;
        // A position in people_, not a Mem_ID. Without holders it is -1, which matches nobody in
        // the loop. The first holder gets no marks, being the officer homeSquad names.
        const int officer = holders_.isEmpty() ? -1 : holders_.first();
        for (int i = 0; i < people_.size(); ++i) {
            const Drawn& p = people_[i];
            // The draw stands last, so it is made only for those who are eligible; moving it
            // forward would change the sequence for a given seed.
            if (i == officer || p.affiliate || p.type.startsWith(QLatin1String("ST"))
                || p.type.startsWith(QLatin1Char('W')) || !dice_.chance(8))
                continue;
            Row row {{QStringLiteral("Mem_ID"), ids_[i]},
                {QStringLiteral("MM_Prec"),
                    dice_.weighted({{QStringLiteral("E"), 2}, {QStringLiteral("N"), 3},
                        {QStringLiteral("S"), 3}, {QStringLiteral("A"), 4}, {QStringLiteral("X"), 1},
                        {QStringLiteral("R"), 1}, {QStringLiteral("P"), 1}, {QStringLiteral("V"), 1}})},
                {QStringLiteral("MM_Squadron"), ref_.unit.name}};
            // Reads MM_Prec by its place as the second entry, so the order of the list above must
            // be kept. Rows with E get no course details or memo.
            if (row[1].second != QStringLiteral("E")) {
                row.append({QStringLiteral("MM_C1name"), dice_.pick(ref_.courses)});
                row.append({QStringLiteral("MM_C1taught"), dice_.between(0, 12)});
                row.append({QStringLiteral("MM_C1proct"), dice_.between(0, 4)});
                if (dice_.chance(40)) {
                    row.append({QStringLiteral("MM_C2name"), dice_.pick(ref_.courses)});
                    row.append({QStringLiteral("MM_C2taught"), dice_.between(0, 8)});
                    row.append({QStringLiteral("MM_C2proct"), dice_.between(0, 4)});
                }
                // Filled with spaces to 438 characters; a longer text would be left at its length.
                row.append({QStringLiteral("MM_Memo"),
                    dice_.pick(words::services).leftJustified(438, QLatin1Char(' '))});
            }
            rows.append(row);
        }
        return rows;
    }

    // The single row that tells whose database this is. The unit is the same one assignments uses,
    // so in a district sample it is the district.
    Row homeSquad() const
    {
        Row row {{QStringLiteral("Home_Name"), ref_.unit.name}, {QStringLiteral("Home_Code"), ref_.unit.code},
            {QStringLiteral("Home_No"), ref_.unit.number}, {QStringLiteral("Home_Dist"), ref_.unit.district},
            {QStringLiteral("MM_Org"), ref_.unit.name + QStringLiteral(" Korvath")},
            {QStringLiteral("ODinstall"), dateText(kThisYear, 5, 1)},
            {QStringLiteral("LastBDUdown"), QStringLiteral("05-15-%1").arg(kThisYear)},
            {QStringLiteral("CurDB"), kSchemaBuild}};
        // The first holder of the slate as a Mem_ID, or 0 when nobody could hold an office, as in
        // a sample without members.
        row.append({QStringLiteral("MM_Officer"), holders_.isEmpty() ? 0 : ids_[holders_.first()]});
        return row;
    }

    jet::Database& db_;
    const Reference& ref_;
    PeopleMaker& maker_;
    Dice& dice_;
    // One entry per row written to Members, in the same order, so that it lines up with ids_.
    QList<Drawn> people_;
    // Positions in people_, as in holders_. They become Mem_IDs only by way of ids_, because the
    // ids aren't known while people are being drawn.
    QList<int> candidates_;
    QList<int> holders_;
    QList<qlonglong> ids_;
    // True from the start of a squadron until its first candidate has been made commander. It
    // stays false for a squadron sample.
    bool commanderDue_ = false;
};

} // namespace

// A request for 0 members is valid and gives a database with its unit and user fields but no
// people.
void buildSample(const SampleRequest& request, const QString& target, bool replace)
{
    if (request.members < 0 || request.members > kMaxSampleMembers)
        throw Failure(
            QStringLiteral("--sample: the number of members must be 0 to %1").arg(kMaxSampleMembers));
    const QString connect = systemConnect();
    OutputFile output(target, replace);
    try {
        // Read before the copy is made, so an unknown unit or an empty district stops the work
        // before the template is touched.
        const Reference ref = readReference(request, connect);
        // QFile::copy doesn't overwrite, so it also fails if something already exists at the
        // output path.
        if (!QFile::copy(request.templatePath, output.path()))
            throw Failure(QStringLiteral("%1: cannot copy the template").arg(request.templatePath));
        // A copy takes over the permissions of its source. A read-only template would give a file
        // that can't be written, so the owner's rights are set before it is opened.
        QFile::setPermissions(output.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        auto db = jet::OpenDatabase(output.path(), false, false, connect);
        try {
            PeopleMaker maker(ref, request.seed);
            SampleWriter(*db, ref, maker).write(request.members);
        } catch (...) {
            // The rollback comes while the database is still open, and the bare throw then passes
            // on the original exception with its type intact.
            kb::skipErrors([] { jet::DBEngine::Workspaces(0).Rollback(); });
            db->Close();
            throw;
        }
        db->Close();
    } catch (const kb::Error& e) {
        throw Failure(QStringLiteral("%1: %2").arg(target, e.Description()));
    }
    // Reached only when the transaction has been committed and the database closed; a failure
    // above leaves by exception before this call.
    output.commit();
}

} // namespace mkdb
