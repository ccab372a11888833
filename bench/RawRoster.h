// The roster's raw work, shared by the benchmarks of its fill and of its
// window shown: the columns the roster opens stepped once through SQLite in
// name order, each found once, made into the texts the roster shows in a
// plain table model.
#pragma once

#include "bench/RawMembers.h"
#include "members/GridDisplay.h"
#include "members/RosterGrid.h"

#include <QColor>
#include <QHash>
#include <QStringList>
#include <sqlite3.h>
#include <vector>

namespace benchprogram {

// The member columns the roster opens besides the fixed ones, in the
// order of its columns 5 to 25, and OtherMember, which its commands read.
inline const QStringList kShownColumns = {QStringLiteral("Rank"), QStringLiteral("SquadRank"),
    QStringLiteral("Grade"), QStringLiteral("SB_Status"), QStringLiteral("SB_Where"),
    QStringLiteral("Address"), QStringLiteral("Address2"), QStringLiteral("City"), QStringLiteral("State"),
    QStringLiteral("Zip"), QStringLiteral("Phone"), QStringLiteral("Birthday"), QStringLiteral("Memsex"),
    QStringLiteral("Spouse"), QStringLiteral("SpoCert"), QStringLiteral("Sposex"), QStringLiteral("Wedding"),
    QStringLiteral("Nickname"), QStringLiteral("NickOK"), QStringLiteral("Seascout"),
    QStringLiteral("MemTypeStat")};

// The places of the shown columns in the raw statement, found once.
inline std::vector<int> shownPlaces(const RawMemberRows& rows)
{
    std::vector<int> at;
    for (const QString& name : kShownColumns)
        at.push_back(rows.column(name));
    return at;
}

// Columns 5 to 25 of a row as the roster shows them (the flags as "Y", the
// swap and the spouse's sex only beside a dual address and a spouse).
inline void fillShown(
    TextTable& table, int r, const RawMemberRows& rows, const std::vector<int>& at, ColumnWidths& widths)
{
    using RG = kb::RosterGrid;
    const auto field = [&](int c) { return rows.text(at[size_t(c - RG::colRank)]); };
    const auto put = [&](int c, const QString& text) {
        table.setText(r, c, text);
        widths.test(text, c);
    };
    put(RG::colRank, field(RG::colRank));
    put(RG::colSquadRank, field(RG::colSquadRank));
    const QString grade = field(RG::colGrade);
    put(RG::colGrade, grade == QLatin1String("FC") ? QStringLiteral("SN") : grade);
    const QString dual = kb::FlagDisplay(field(RG::colDual));
    put(RG::colDual, dual);
    put(RG::colSwap, dual.isEmpty() ? QString() : field(RG::colSwap));
    for (int c : {RG::colAddress, RG::colAddress2, RG::colCity, RG::colState})
        put(c, field(c));
    put(RG::colZip, kb::ZipDisplay(field(RG::colZip)));
    put(RG::colPhone, kb::PhoneDisplay(field(RG::colPhone)));
    put(RG::colBirthday, kb::DateDisplay(field(RG::colBirthday)));
    put(RG::colSex, field(RG::colSex));
    const QString spouse = field(RG::colSpouse);
    put(RG::colSpouse, spouse);
    put(RG::colSpoCert, field(RG::colSpoCert));
    put(RG::colSpoSex, spouse.isEmpty() ? QString() : field(RG::colSpoSex));
    put(RG::colWedding, kb::DateDisplay(field(RG::colWedding)));
    const QString nickname = field(RG::colNickname);
    put(RG::colNickname, nickname);
    put(RG::colUseNN, nickname.isEmpty() ? QString() : kb::FlagDisplay(field(RG::colUseNN)));
    put(RG::colSeascout, kb::FlagDisplay(field(RG::colSeascout)));
    put(RG::colMemType, field(RG::colMemType));
}

// The roster's raw work: the same columns of the same rows in name order,
// each found once and stepped once, made into the same texts in a plain
// table model with its header row, the columns sized to their widest texts
// and the swapped rows marked.
inline void rawRoster(
    sqlite3* db, TextTable& table, const QStringList& captions, const QHash<long, QString>& squadrons)
{
    using RG = kb::RosterGrid;
    RawMemberRows rows(
        db, fixedMemberColumns() + kShownColumns + QStringList {QStringLiteral("OtherMember")});
    const FixedMemberColumns fixed(rows);
    const std::vector<int> at = shownPlaces(rows);
    table.startFill(1, RG::colCount);
    ColumnWidths widths(RG::colCount);
    for (int c = 0; c < RG::colCount; ++c) {
        table.setText(0, c, captions[c]);
        widths.test(captions[c], c);
    }
    const QColor marked(0xC0, 0xFF, 0xC0);
    while (rows.next()) {
        const int r = table.addRow();
        fixed.fill(rows, table, r, squadrons);
        widths.test(table.text(r, 1), 1);
        widths.test(table.text(r, 2), 2);
        fillShown(table, r, rows, at, widths);
        if (table.text(r, RG::colSwap) == QLatin1String("A"))
            table.markCells(r, RG::colDual, RG::colPhone, marked);
    }
    widths.apply(table);
    table.finishFill();
}

// The roster's caption row, as its grid shows it.
inline QStringList rosterCaptions(const kb::FlexGrid& grid)
{
    QStringList captions;
    for (int c = 0; c < kb::RosterGrid::colCount; ++c)
        captions << grid.TextMatrix(0, c);
    return captions;
}

} // namespace benchprogram
