// The query builder's statements from window states, character for
// character, and the free criteria lines of "Add >".

#include "query/QueryCompose.h"

#include <gtest/gtest.h>

using namespace kb;

namespace {

const QString B = QueryBaseSQL;

// Ticks the named controls and fills the rank table with R1 to R24. Entry 0 belongs to CKRnk(1),
// so box n reads entry n - 1: CKRnk(18) gives R18. The other fields keep their defaults unless a
// case sets them.
QueryState state(std::initializer_list<const char*> ticked)
{
    QueryState s;
    for (const char* name : ticked)
        s.ticked.insert(QString::fromLatin1(name));
    for (int i = 1; i <= 24; ++i)
        s.rankAbbreviations << QStringLiteral("R%1").arg(i);
    return s;
}

struct Case {
    const char* what;
    QueryState state;
    QString sql;
    // Left null by a case that does not spell the clause out; the loop then checks it through the
    // sum of base and criteria alone.
    QString criteria;
};

} // namespace

TEST(QueryCompose, StatementsFromWindowStates)
{
    // A district that shows one squadron. The expected statement takes its filter from
    // squadFilterNo, as Squadron = '412', and the WHERE text in squadFilterSQL does not appear in
    // it. The filter belongs to the statement and not to the criteria clause.
    QueryState district = state({"CKsexM"});
    district.unitName = QStringLiteral("District");
    district.squadFilterNo = 412;
    district.squadFilterSQL = QStringLiteral("WHERE (squadron = '412'OR OtherMember IS NOT NULL) ");
    QueryState districtAll = state({"chkLF"});
    districtAll.unitName = QStringLiteral("District");
    districtAll.squadFilterNo = 412;
    districtAll.squadFilterSQL = district.squadFilterSQL;
    // Entry 12 orders by a field of the user's choice. With orderField unset it adds nothing:
    // chkLF still gives Last, First, and without chkLF there is no ORDER BY. With TotYrs set,
    // ChkDesc puts DESC after it.
    QueryState otherField = state({"chkLF"});
    otherField.cmbOrder = 12;
    QueryState otherFieldAlone = state({});
    otherFieldAlone.cmbOrder = 12;
    QueryState chosenField = state({"ChkDesc"});
    chosenField.cmbOrder = 12;
    chosenField.orderField = QStringLiteral("TotYrs");
    // cmbDate counts from 0, so 2 is March and gives 03. The order takes the last four characters
    // of ccyymmdd, month and day, so the year plays no part; DESC falls on that key and not on
    // Squadron or the names.
    QueryState birthdays = state({"chkSquad", "CKBday", "ChkDesc", "chkLF"});
    birthdays.cmbOrder = 1;
    birthdays.cmbDate = 2;
    // With no month chosen the pattern holds 00, which fits no month. The two date boxes share one
    // pair of brackets, joined by OR.
    QueryState anyMonth = state({"CKBday", "CKWday"});
    // OptField(1) turns from SquadRank to Rank, for the order here and for the condition in the
    // headquarters case.
    QueryState rankOrder = state({"OptField(1)", "chkLF"});
    rankOrder.cmbOrder = 7;
    // The apostrophe is doubled inside the SQL literal. The affiliation joins the member type
    // group with OR; in noAffiliation the name is empty and the box adds no condition.
    QueryState affiliation = state({"ChkMem(1)", "ckAffilSel"});
    affiliation.cmbAffil = QStringLiteral("o'hara yacht club");
    QueryState noAffiliation = state({"ckAffilSel", "ChkMem(2)"});
    // The table has three entries: CKRnk(3) reads the last, R/C, while CKRnk(24) would read past
    // the end and is left out.
    QueryState shortRanks = state({"CKRnk(3)", "CKRnk(24)"});
    shortRanks.rankAbbreviations = QStringList {QStringLiteral("C/C"), QStringLiteral("V/C"), QStringLiteral("R/C")};
    // The free text ends in OR with its bracket open. The next condition goes in without its AND
    // and the bracket is closed; if none follows, the dangling OR is taken off first. Behind
    // ChkORtag two brackets are open, and both are closed.
    QueryState openOr = state({"CKsexF"});
    openOr.txtSQL = QStringLiteral("AND ( [City] IS NULL  OR");
    QueryState openOrAlone = state({});
    openOrAlone.txtSQL = openOr.txtSQL;
    QueryState openOrTag = state({"ChkORtag"});
    openOrTag.txtSQL = openOr.txtSQL;
    QueryState tagFree = state({"ChkORtag"});
    tagFree.txtSQL = QStringLiteral("AND [City] =  'Bay'  ");

    const Case cases[] = {
        {"nothing ticked", state({}), B, {}},
        {"one grade", state({"CKG(4)"}), B + "AND Grade = 'JN' ", "AND Grade = 'JN' "},
        {"two grades, by name", state({"CKG(1)", "CKG(3)", "chkLF"}),
            B + "AND ( Grade = 'S ' OR Grade = 'AP' )  ORDER BY Last, First",
            "AND ( Grade = 'S ' OR Grade = 'AP' )  ORDER BY Last, First"},
        {"no grade or JN", state({"CKG(0)", "CKG(4)"}), B + "AND ( [Grade] IS NULL OR Grade = 'JN' ) ", {}},
        {"SN and Ed Pro close the group first", state({"CKG(3)", "CKG(6)", "CKGep"}),
            B + "AND ( Grade = 'AP' OR Grade = 'SN' ) AND ED_PRO IS NOT NULL ", {}},
        {"Ed Pro follows the closed group", state({"CKG(1)", "CKG(2)", "CKGep"}),
            B + "AND ( Grade = 'S ' OR Grade = 'P ' ) AND ED_PRO IS NOT NULL  AND ED_ACH IS NULL ", {}},
        {"Ed Pro alone", state({"CKGep"}), B + "AND ED_PRO IS NOT NULL  AND ED_ACH IS NULL ", {}},
        {"elective OR with one box", state({"OptElect(1)", "CKECcpY"}), B + "AND ( GH_CP IS NOT NULL ) ", {}},
        {"elective AND", state({"CKECcpY", "ckECID_N"}), B + "AND GH_CP IS NOT NULL AND ID_001 IS NULL ", {}},
        {"advanced OR after elective", state({"OptAdv(1)", "CKACsY", "CKACjnN", "CKECwY"}),
            B + "AND GH_W IS NOT NULL AND ( GH_S IS NOT NULL OR GH_JN IS NULL ) ", {}},
        {"fixed pairs in their order", state({"CKMMN", "ChkDuesN", "ckVSC_Y", "CKboatY"}),
            B + "AND (BoatName IS NOT NULL OR BoatType IS NOT NULL) AND VSC_01 IS NOT NULL "
                "AND (MemTypeStat NOT LIKE '??1?' OR MemTypeStat LIKE 'W?\?\?') AND Othermember IS NULL "
                "AND GH_Merit IS NULL ",
            {}},
        {"dues yes, gender", state({"ChkDuesY", "CKsexF", "CKsexM"}),
            B + "AND MemTypeStat LIKE '??1?' AND MemTypeStat NOT LIKE 'W?\?\?' AND Othermember IS NULL "
                "AND Memsex = 'M' AND Memsex = 'F' ",
            {}},
        {"senior, not life", state({"CKMMS"}), B + "AND GH_Senior IS NOT NULL  AND GH_Life IS NULL ", {}},
        {"senior and life", state({"CKMMS", "CKMML"}), B + "AND (GH_Senior IS NOT NULL OR GH_Life IS NOT NULL) ", {}},
        {"life", state({"CKMML"}), B + "AND GH_Life IS NOT NULL ", {}},
        {"tag AND", state({"ChkANDtag"}), B + "AND Tag = true ", {}},
        {"birthday month ordered by day", birthdays,
            B + "AND Birthday LIKE '????03*'  ORDER BY Squadron, Right(Birthday,4) DESC, Last, First", {}},
        {"both months, none chosen", anyMonth, B + "AND (Birthday LIKE '????00*' OR Wedding LIKE '????00*') ", {}},
        {"all types, affiliates out, additional active", state({"CKmemAll", "CKaffilN", "chkMemAdY"}),
            B + "AND Othermember IS NULL AND (MemTypeStat = 'AC11' OR MemTypeStat = 'AC12')", {}},
        {"all types, affiliates only", state({"CKmemAll", "CKaffilY"}), B + "AND Othermember IS NOT NULL ", {}},
        {"member type group with an affiliation", affiliation,
            B + "AND ( MemTypeStat LIKE 'FM?\?' OR Othermember = 'o''hara yacht club' ) ", {}},
        {"affiliation box without a name", noAffiliation, B + "AND ( MemTypeStat LIKE 'AP?\?' ) ", {}},
        {"district reset with active", state({"CKaffilN", "ChkMem(0)"}),
            B + "AND Othermember IS NULL AND MemTypeStat LIKE 'AC?\?' ", {}},
        {"additional active no", state({"CKmemAll", "chkMemAdN"}),
            B + "AND (MemTypeStat <> 'AC11' AND MemTypeStat <> 'AC12' OR MemTypeStat IS NULL) ", {}},
        {"dual address, home", state({"CKDAy", "CKDAh"}), B + "AND SB_Status = True AND SB_Where = 'H' ", {}},
        {"add back the away", state({"CKDAn", "CKDAa"}), B + "AND (SB_Status = False OR SB_Where = 'A') ", {}},
        {"two ranks", state({"CKRnk(18)", "CKRnk(1)"}), B + "AND ( SquadRank = 'R1' OR SquadRank = 'R18' ) ", {}},
        {"headquarters rank missing", state({"OptField(1)", "CKRnk(0)"}), B + "AND Rank IS NULL ", {}},
        {"all ranks", state({"CKRall"}), B + "AND SquadRank IS NOT NULL ", {}},
        {"a box past a short rank table", shortRanks, B + "AND ( SquadRank = 'R/C' ) ", {}},
        {"rank order", rankOrder, B + " ORDER BY Rank, Last, First", " ORDER BY Rank, Last, First"},
        {"OR tag alone selects all", state({"ChkORtag"}), B, {}},
        {"OR tag with male", state({"ChkORtag", "CKsexM"}), B + "AND (Tag = TRUE OR  Memsex = 'M' )",
            "AND (Tag = TRUE OR  Memsex = 'M' )"},
        {"OR tag with free criteria", tagFree, B + "AND (Tag = TRUE OR  [City] =  'Bay'  )", {}},
        {"open OR takes the next box", openOr, B + "AND ( [City] IS NULL  OR Memsex = 'F' )", {}},
        {"open OR with nothing after", openOrAlone, B + "AND ( [City] IS NULL  )", {}},
        {"open OR after the tag opener", openOrTag, B + "AND (Tag = TRUE OR  ( [City] IS NULL  ))", {}},
        {"district squadron filter", district, B + " AND Squadron = '412' AND Memsex = 'M' ", "AND Memsex = 'M' "},
        {"district filter, no criteria", districtAll, B + " AND Squadron = '412'  ORDER BY Last, First",
            " ORDER BY Last, First"},
        {"other field not chosen", otherField, B + " ORDER BY Last, First", " ORDER BY Last, First"},
        {"other field not chosen, nothing else", otherFieldAlone, B, {}},
        {"other field chosen, descending", chosenField, B + " ORDER BY TotYrs DESC", " ORDER BY TotYrs DESC"},
    };
    for (const Case& c : cases) {
        const ComposedQuery composed = ComposeQuery(c.state);
        EXPECT_EQ(composed.sql, c.sql) << c.what;
        // The criteria clause is the statement after its base.
        const QString base = c.state.squadFilterNo ? B + QStringLiteral(" AND Squadron = '412' ") : B;
        // Checked for each case, so a clause that differs from the statement is found even where
        // criteria is null. A squadron filter counts as part of the base.
        EXPECT_EQ(base + composed.criteria, composed.sql) << c.what;
        if (!c.criteria.isNull()) {
            EXPECT_EQ(composed.criteria, c.criteria) << c.what;
        }
    }
}

TEST(QueryCompose, FreeCriteriaLines)
{
    const QString city = QStringLiteral("City");
    // before is the text already in the box, after what the call returns. field tells two things
    // apart: nullopt means no entry is chosen and the text comes back unchanged, while an empty
    // name is the blank entry and gives [].
    struct Line {
        const char* what;
        QString before;
        QString lop;
        std::optional<QString> field;
        QString type;
        QString cop;
        QString value;
        QString after;
    };
    // Text and date values are quoted, with apostrophes doubled; numbers stand bare. OR on an
    // empty text opens a bracket and leaves it for the next line, which closes it and is joined by
    // that OR whatever its own operator: State comes with AND and still ends up under OR. OR after
    // a finished line puts what came before and the new condition into one pair of brackets.
    const Line lines[] = {
        {"no field chosen", "AND [City] = 'x' ", "OR", std::nullopt, "text", "=", "y", "AND [City] = 'x' "},
        {"first line", "", "AND", city, "text", "=", "Bay", "AND [City] =  'Bay'  "},
        {"blank field line", "", "AND", QString(), "", "=", "5", "AND [] =  '5'  "},
        {"apostrophes doubled", "", "AND NOT", QStringLiteral("Last"), "text", "LIKE", "O'Ne*",
            "AND NOT [Last] LIKE  'O''Ne*'  "},
        {"number bare", "", "AND", QStringLiteral("TotYrs"), "number", ">", "5", "AND [TotYrs] > 5 "},
        {"decimal bare", "", "AND", QStringLiteral("Dues"), "decimal number", "<", "2.5", "AND [Dues] < 2.5 "},
        {"date quoted", "", "AND", QStringLiteral("Joined"), "date", ">", "2020", "AND [Joined] >  '2020'  "},
        {"OR on empty opens", "", "OR", city, "text", "IS NULL", "", "AND ( [City] IS NULL  OR"},
        {"OR with value on empty", "", "OR", city, "text", "=", "Bay", "AND ( [City] =  'Bay'  OR"},
        {"line after an open OR closes", "AND ( [City] IS NULL  OR", "AND", QStringLiteral("State"), "text", "=", "FL",
            "AND ( [City] IS NULL  OR  [State] =  'FL' ) "},
        {"blank line after an open OR", "AND ( [City] IS NULL  OR", "OR", QStringLiteral("Zip"), "text", "IS NULL", " ",
            "AND ( [City] IS NULL  OR  [Zip] IS NULL ) "},
        {"OR wraps what came before", "AND [City] =  'Bay'  ", "OR", QStringLiteral("State"), "text", "=", "FL",
            "AND ([City] =  'Bay'   OR [State] =  'FL' ) "},
        {"AND appends", "AND [City] =  'Bay'  ", "AND", QStringLiteral("Tag"), "boolean", "= TRUE", "",
            "AND [City] =  'Bay'   AND [Tag] = TRUE "},
    };
    for (const Line& l : lines)
        EXPECT_EQ(MakeTextSQL(l.before, l.lop, l.field, l.type, l.cop, l.value), l.after) << l.what;
}
