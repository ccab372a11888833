#pragma once

// How the query builder's boxes, free criteria and order choices become one
// SELECT over Members joined with Userfields. The builder window (QueryDB)
// reads its controls into a QueryState and calls ComposeQuery; nothing here
// touches a window or a database, so every statement can be checked from a
// state alone.

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kb {

// The window as the composition reads it.
struct QueryState {
    // Object names of the ticked check boxes and the selected option
    // buttons; a member of a control array is named with its index, as
    // "CKG(3)" or "OptElect(1)".
    QSet<QString> ticked;
    // The free criteria text, as typed or built by MakeTextSQL.
    QString txtSQL;
    // List index of the month chosen in cmbDate (0 January), -1 for none.
    int cmbDate = -1;
    // The affiliation text of cmbAffil.
    QString cmbAffil;
    // List index of the order entry chosen in cmbOrder, -1 for none.
    int cmbOrder = -1;
    // The name of the field chosen in cmbField; none when no line is
    // chosen, empty for the blank first line.
    std::optional<QString> orderField;
    // Rank_Abr of the reference ranks in Rank_Order order: rank box i
    // stands for entry i - 1.
    QStringList rankAbbreviations;
    // The open unit: gUnitName, and the main window's squadron filter.
    QString unitName;
    long squadFilterNo = 0;
    QString squadFilterSQL;

    bool on(const QString& name) const { return ticked.contains(name); }
};

// The statement and the criteria clause (criteria and ORDER BY text, as
// they follow a WHERE condition) of one FIND.
struct ComposedQuery {
    QString sql;
    QString criteria;
};

// The base of every statement.
inline const QString QueryBaseSQL
    = QStringLiteral("SELECT * FROM Members, Userfields WHERE Members.Mem_ID = UserFields.Mem_ID ");

// The grade codes of the boxes CKG(1) to CKG(6), the member-type patterns of
// ChkMem(0) to ChkMem(4) and the columns behind the order entries 0 to 11.
extern const QStringList GradeCodes;
extern const QStringList MemberTypePatterns;
extern const QStringList OrderColumns;

// A Yes/No pair of the Advanced or Elective frame: its two boxes, the caption
// of its row and the course column it tests.
struct CoursePair {
    QString yes;
    QString no;
    QString caption;
    QString field;
};
// In the order the composition takes them.
extern const std::vector<CoursePair> AdvancedPairs;
extern const std::vector<CoursePair> ElectivePairs;

// Every box and option name the composition reads, so the window can be
// checked to offer each of them.
QStringList ComposedControlNames();

// Fragments: op + field + " IS NOT NULL " / " IS NULL ".
QString ANDline(const QString& op, const QString& field);
QString ORline(const QString& op, const QString& field);

// The joining state of one "any of" group.
struct GroupState {
    int count = 0; // checked members
    bool pending = false; // the parenthesis has still to be opened
    QString lop; // connective of the member being added
    bool orFlag = false; // a member has been written
};
// Sets the connective of the group's next member.
void GroupLop(GroupState& group);

// The value as a numeric field takes it (bare) or as any other (quoted).
QString CheckField(const QString& quoted, const QString& bare, const QString& typeWord);

// The criteria text T with one free criteria line added: logical operator,
// field (none: T is returned as it is), its type word, comparison operator
// and the value as typed. Apostrophes of the value are doubled inside its
// quotes.
QString MakeTextSQL(const QString& T, const QString& lop, const std::optional<QString>& field,
    const QString& typeWord, const QString& cop, const QString& value);

// The statement of a FIND from the window's state.
ComposedQuery ComposeQuery(const QueryState& state);

// Text between apostrophes in a statement: each apostrophe doubled.
QString QuotedValue(const QString& value);

} // namespace kb
