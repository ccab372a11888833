// The query builder's composition: fragment builders, the "any of" groups,
// the free criteria lines, the fixed order of every criterion, the ORDER BY
// text, the repairs of open "OR" constructs and the assembly.

#include "query/QueryCompose.h"

namespace kb {

const QStringList GradeCodes {QStringLiteral("S "), QStringLiteral("P "), QStringLiteral("AP"),
    QStringLiteral("JN"), QStringLiteral("N "), QStringLiteral("SN")};

const QStringList MemberTypePatterns {QStringLiteral("AC??"), QStringLiteral("FM??"),
    QStringLiteral("AP??"), QStringLiteral("WC??"), QStringLiteral("SC??")};

const QStringList OrderColumns {QString(), QStringLiteral("Birthday"), QStringLiteral("Certdate"),
    QStringLiteral("City"), QStringLiteral("Grade"), QStringLiteral("GH_Merit"), QStringLiteral("Phone"),
    QStringLiteral("SquadRank"), QStringLiteral("State"), QStringLiteral("MemTypeStat"),
    QStringLiteral("Wedding"), QStringLiteral("ZIP")};

const std::vector<CoursePair> AdvancedPairs {
    {QStringLiteral("CKACsY"), QStringLiteral("CKACsN"), QStringLiteral("S"), QStringLiteral("GH_S")},
    {QStringLiteral("CKACpY"), QStringLiteral("CKACpN"), QStringLiteral("P"), QStringLiteral("GH_P")},
    {QStringLiteral("CKACapY"), QStringLiteral("CKACapN"), QStringLiteral("AP"), QStringLiteral("GH_AP")},
    {QStringLiteral("CKACjnY"), QStringLiteral("CKACjnN"), QStringLiteral("JN"), QStringLiteral("GH_JN")},
    {QStringLiteral("CKACnY"), QStringLiteral("CKACnN"), QStringLiteral("N"), QStringLiteral("GH_N")},
};

const std::vector<CoursePair> ElectivePairs {
    {QStringLiteral("CKECcpY"), QStringLiteral("CKECcpN"), QStringLiteral("CP"), QStringLiteral("GH_CP")},
    {QStringLiteral("CKECemY"), QStringLiteral("CKECemN"), QStringLiteral("EM"), QStringLiteral("GH_EM")},
    {QStringLiteral("CKECiqY"), QStringLiteral("CKECiqN"), QStringLiteral("IQ"), QStringLiteral("GH_IQ")},
    {QStringLiteral("ckECID_Y"), QStringLiteral("ckECID_N"), QStringLiteral("ID"), QStringLiteral("ID_001")},
    {QStringLiteral("CKECiaY"), QStringLiteral("CKECiaN"), QStringLiteral("IA"), QStringLiteral("GH_IA")},
    {QStringLiteral("CKECitY"), QStringLiteral("CKECitN"), QStringLiteral("IT"), QStringLiteral("GH_IT")},
    {QStringLiteral("CKECmeY"), QStringLiteral("CKECmeN"), QStringLiteral("ME"), QStringLiteral("GH_ME")},
    {QStringLiteral("CKECsY"), QStringLiteral("CKECsN"), QStringLiteral("SA"), QStringLiteral("GH_Sail")},
    {QStringLiteral("CKECwY"), QStringLiteral("CKECwN"), QStringLiteral("WX"), QStringLiteral("GH_W")},
    {QStringLiteral("CKECotY"), QStringLiteral("CKECotN"), QStringLiteral("OT"), QStringLiteral("GH_OT")},
};

namespace {

QString indexed(const char* array, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

// A Yes/No row with fixed fragments.
struct FixedPair {
    const char* yes;
    const char* no;
    const char* yesText;
    const char* noText;
};

const FixedPair FixedPairs[] = {
    {"CKboatY", "CKboatN", "AND (BoatName IS NOT NULL OR BoatType IS NOT NULL) ",
        "AND (BoatName IS NULL AND BoatType IS NULL) "},
    {"ckVSC_Y", "ckVSC_N", "AND VSC_01 IS NOT NULL ", "AND VSC_01 IS NULL "},
    {"ChkDuesY", "ChkDuesN",
        "AND MemTypeStat LIKE '??1?' AND MemTypeStat NOT LIKE 'W?\?\?' AND Othermember IS NULL ",
        "AND (MemTypeStat NOT LIKE '??1?' OR MemTypeStat LIKE 'W?\?\?') AND Othermember IS NULL "},
    {"CKMMY", "CKMMN", "AND GH_Merit IS NOT NULL ", "AND GH_Merit IS NULL "},
};

const QString AdditionalActive = QStringLiteral(" (MemTypeStat = 'AC11' OR MemTypeStat = 'AC12')");

class Composer {
public:
    explicit Composer(const QueryState& state)
        : s(state)
        , rankColumn(state.on(QStringLiteral("OptField(1)")) ? QStringLiteral("Rank") : QStringLiteral("SquadRank"))
    {
    }

    ComposedQuery run()
    {
        if (on("ChkORtag"))
            q = QStringLiteral("AND (Tag = TRUE OR ");
        if (!s.txtSQL.trimmed().isEmpty()) {
            q += s.txtSQL;
            freeEnd = q.size();
        }
        grade();
        courses(ElectivePairs, "OptElect(1)");
        courses(AdvancedPairs, "OptAdv(1)");
        for (const FixedPair& pair : FixedPairs) {
            if (on(pair.yes))
                q += QLatin1String(pair.yesText);
            if (on(pair.no))
                q += QLatin1String(pair.noText);
        }
        if (on("CKsexM"))
            q += QStringLiteral("AND Memsex = 'M' ");
        if (on("CKsexF"))
            q += QStringLiteral("AND Memsex = 'F' ");
        seniorLife();
        if (on("ChkANDtag"))
            q += QStringLiteral("AND Tag = true ");
        months();
        memberType();
        if (on("chkMemAdN"))
            q += QStringLiteral("AND (MemTypeStat <> 'AC11' AND MemTypeStat <> 'AC12' OR MemTypeStat IS NULL) ");
        dualAddress();
        rank();
        repairTagOr();
        repairFreeOr();
        return assemble(orderText());
    }

private:
    bool on(const char* name) const { return s.on(QLatin1String(name)); }
    bool on(const QString& name) const { return s.on(name); }

    int countTicked(const char* array, int first, int last) const
    {
        int count = 0;
        for (int i = first; i <= last; ++i)
            count += on(indexed(array, i)) ? 1 : 0;
        return count;
    }

    static GroupState startGroup(int count)
    {
        GroupState group;
        group.count = count;
        group.pending = count > 1;
        return group;
    }
    void addMember(GroupState& group, const QString& text)
    {
        GroupLop(group);
        q += group.lop + text;
        group.orFlag = true;
    }
    // A member made by ANDline (has a value) or ORline (has none).
    void addNullTest(GroupState& group, bool isNull, const QString& field)
    {
        GroupLop(group);
        q += isNull ? ORline(group.lop, field) : ANDline(group.lop, field);
        group.orFlag = true;
    }
    void endGroup(const GroupState& group)
    {
        if (group.count > 1)
            q += QStringLiteral(") ");
    }

    void MakeANDquery(const QString& yes, const QString& no, const QString& field)
    {
        if (on(yes))
            q += ANDline(QStringLiteral("AND"), field);
        if (on(no))
            q += ORline(QStringLiteral("AND"), field);
    }
    void MakeORquery(const QString& yes, const QString& no, const QString& field, bool& orFlag)
    {
        const auto add = [&](bool isNull) {
            if (orFlag) {
                q += isNull ? ORline(QStringLiteral("OR"), field) : ANDline(QStringLiteral("OR"), field);
            } else {
                q += QLatin1Char(' ') + field + (isNull ? QStringLiteral(" IS NULL ") : QStringLiteral(" IS NOT NULL "));
                orFlag = true;
            }
        };
        if (on(yes))
            add(false);
        if (on(no))
            add(true);
    }

    // The Ed Pro fragments follow the closed grade group, so they bind to
    // the whole grade choice.
    void grade()
    {
        GroupState group = startGroup(countTicked("CKG", 0, 6));
        for (int i = 0; i <= 6; ++i) {
            if (on(indexed("CKG", i))) {
                if (i == 0)
                    addNullTest(group, true, QStringLiteral("[Grade]"));
                else
                    addMember(group, QStringLiteral(" Grade = '") + GradeCodes.at(i - 1) + QStringLiteral("' "));
            }
        }
        const bool edPro = on("CKGep");
        if (edPro && on("CKG(6)")) {
            endGroup(group);
            q += ANDline(QStringLiteral("AND"), QStringLiteral("ED_PRO"));
            return;
        }
        endGroup(group);
        if (edPro)
            q += ANDline(QStringLiteral("AND"), QStringLiteral("ED_PRO")) + QLatin1Char(' ')
                + ORline(QStringLiteral("AND"), QStringLiteral("ED_ACH"));
    }

    void courses(const std::vector<CoursePair>& pairs, const char* orOption)
    {
        if (!on(orOption)) {
            for (const CoursePair& pair : pairs)
                MakeANDquery(pair.yes, pair.no, pair.field);
            return;
        }
        int count = 0;
        for (const CoursePair& pair : pairs)
            count += (on(pair.yes) ? 1 : 0) + (on(pair.no) ? 1 : 0);
        if (count == 0)
            return;
        GroupState group;
        group.pending = true;
        GroupLop(group);
        q += group.lop;
        for (const CoursePair& pair : pairs)
            MakeORquery(pair.yes, pair.no, pair.field, group.orFlag);
        q += QStringLiteral(") ");
    }

    void seniorLife()
    {
        const bool senior = on("CKMMS");
        const bool life = on("CKMML");
        if (senior && life)
            q += QStringLiteral("AND (GH_Senior IS NOT NULL OR GH_Life IS NOT NULL) ");
        else if (senior)
            q += ANDline(QStringLiteral("AND"), QStringLiteral("GH_Senior")) + QLatin1Char(' ')
                + ORline(QStringLiteral("AND"), QStringLiteral("GH_Life"));
        else if (life)
            q += ANDline(QStringLiteral("AND"), QStringLiteral("GH_Life"));
    }

    void months()
    {
        const QString mm = QStringLiteral("%1").arg(s.cmbDate + 1, 2, 10, QLatin1Char('0'));
        const QString birthday = QStringLiteral("Birthday LIKE '????") + mm + QStringLiteral("*' ");
        const QString wedding = QStringLiteral("Wedding LIKE '????") + mm + QStringLiteral("*' ");
        const bool bday = on("CKBday");
        const bool wday = on("CKWday");
        if (bday && wday)
            q += QStringLiteral("AND (") + birthday + QStringLiteral("OR ") + wedding.chopped(1) + QStringLiteral(") ");
        else if (bday)
            q += QStringLiteral("AND ") + birthday;
        else if (wday)
            q += QStringLiteral("AND ") + wedding;
    }

    void memberType()
    {
        const QString othermember = QStringLiteral("Othermember");
        if (on("CKmemAll")) {
            MakeANDquery(QStringLiteral("CKaffilY"), QStringLiteral("CKaffilN"), othermember);
            if (on("chkMemAdY"))
                q += QStringLiteral("AND") + AdditionalActive;
            return;
        }
        GroupState group = startGroup(countTicked("ChkMem", 0, 4) + (on("CKaffilY") ? 1 : 0)
            + (on("ckAffilSel") ? 1 : 0) + (on("chkMemAdY") ? 1 : 0));
        if (on("CKaffilN"))
            MakeANDquery(QStringLiteral("CKaffilY"), QStringLiteral("CKaffilN"), othermember);
        for (int i = 0; i <= 4; ++i) {
            if (on(indexed("ChkMem", i)))
                addMember(group, QStringLiteral(" MemTypeStat LIKE '") + MemberTypePatterns.at(i) + QStringLiteral("' "));
        }
        if (on("CKaffilY"))
            addMember(group, QStringLiteral(" Othermember IS NOT NULL "));
        else if (on("ckAffilSel") && !s.cmbAffil.isEmpty())
            addMember(group, QStringLiteral(" Othermember = '") + QuotedValue(s.cmbAffil) + QStringLiteral("' "));
        if (on("chkMemAdY"))
            addMember(group, AdditionalActive);
        endGroup(group);
    }

    void dualAddress()
    {
        if (on("CKDAy")) {
            q += QStringLiteral("AND SB_Status = True ");
            if (on("CKDAh"))
                q += QStringLiteral("AND SB_Where = 'H' ");
            if (on("CKDAa"))
                q += QStringLiteral("AND SB_Where = 'A' ");
        }
        if (on("CKDAn")) {
            q += QStringLiteral("AND (SB_Status = False ");
            if (on("CKDAh"))
                q += QStringLiteral("OR SB_Where = 'H'");
            if (on("CKDAa"))
                q += QStringLiteral("OR SB_Where = 'A'");
            q += QStringLiteral(") ");
        }
    }

    // Rank box i stands for the i-th reference rank; a box beyond a short
    // rank table adds nothing.
    void rank()
    {
        GroupState group = startGroup(countTicked("CKRnk", 0, 24));
        if (on("CKRnk(0)"))
            addNullTest(group, true, rankColumn);
        if (on("CKRall"))
            addNullTest(group, false, rankColumn);
        for (int i = 1; i <= 24; ++i) {
            if (on(indexed("CKRnk", i)) && i <= s.rankAbbreviations.size())
                addMember(group,
                    QLatin1Char(' ') + rankColumn + QStringLiteral(" = '")
                        + QuotedValue(s.rankAbbreviations.at(i - 1).trimmed()) + QStringLiteral("' "));
        }
        endGroup(group);
    }

    // An empty text when no order is asked for; an order entry that names no
    // column adds nothing.
    QString orderText() const
    {
        QString text;
        if (on("chkSquad"))
            text += QStringLiteral("Squadron, ");
        if (s.cmbOrder > 0) {
            std::optional<QString> column;
            switch (s.cmbOrder) {
            case 1:
                column = on("CKBday") ? QStringLiteral("Right(Birthday,4)") : QStringLiteral("Birthday");
                break;
            case 7:
                column = rankColumn;
                break;
            case 10:
                column = on("CKWday") ? QStringLiteral("Right(Wedding,4)") : QStringLiteral("Wedding");
                break;
            case 12:
                column = s.orderField;
                break;
            default:
                column = OrderColumns.value(s.cmbOrder);
            }
            if (column)
                text += *column + (on("ChkDesc") ? QStringLiteral(" DESC, ") : QStringLiteral(", "));
        }
        if (on("chkLF"))
            text += QStringLiteral("Last, First, ");
        if (text.isEmpty())
            return text;
        if (text.endsWith(QLatin1String(", ")))
            text.chop(2);
        return QStringLiteral(" ORDER BY ") + text;
    }

    // The tag opener's "OR" takes the first criterion after it as its right
    // side; with none the statement selects every record.
    void repairTagOr()
    {
        if (!on("ChkORtag"))
            return;
        const int found = q.indexOf(QLatin1String("OR AND"), 15);
        if (found < 0) {
            q.clear();
            return;
        }
        q.remove(found + 3, 3);
        if (freeEnd > found)
            freeEnd -= 3;
        q += QLatin1Char(')');
    }

    // Free criteria that end in an open "OR" take the next criterion as
    // its right side; with none that "OR" goes. Either way the parenthesis
    // the "OR" line opened is closed.
    void repairFreeOr()
    {
        if (q.isEmpty() || freeEnd < 2 || !s.txtSQL.endsWith(QLatin1String("OR")))
            return;
        if (q.mid(freeEnd, 3) == QLatin1String("AND"))
            q.remove(freeEnd, 3);
        else
            q.remove(freeEnd - 2, 2);
        q += QLatin1Char(')');
    }

    ComposedQuery assemble(const QString& order)
    {
        QString base = QueryBaseSQL;
        if (s.unitName == QLatin1String("District") && s.squadFilterNo != 0)
            base += QStringLiteral(" AND Squadron = '") + QString::number(s.squadFilterNo) + QStringLiteral("' ");
        ComposedQuery result;
        if (q.isEmpty()) {
            result.criteria = order;
        } else if (!s.squadFilterSQL.isEmpty()) {
            result.criteria = q + order;
        } else {
            if (q.startsWith(QLatin1String("AND ")))
                q.remove(0, 4);
            if (q.startsWith(QLatin1String("OR ")))
                q.remove(0, 3);
            result.criteria = QStringLiteral("AND ") + q + order;
        }
        result.sql = base + result.criteria;
        return result;
    }

    const QueryState& s;
    const QString rankColumn;
    QString q;
    // Where the free criteria end in q, -1 without them.
    qsizetype freeEnd = -1;
};

} // namespace

QStringList ComposedControlNames()
{
    QStringList names {QStringLiteral("ChkORtag"), QStringLiteral("ChkANDtag"), QStringLiteral("CKGep"),
        QStringLiteral("OptElect(1)"), QStringLiteral("OptAdv(1)"), QStringLiteral("CKsexM"),
        QStringLiteral("CKsexF"), QStringLiteral("CKMMS"), QStringLiteral("CKMML"), QStringLiteral("CKBday"),
        QStringLiteral("CKWday"), QStringLiteral("CKmemAll"), QStringLiteral("CKaffilY"),
        QStringLiteral("CKaffilN"), QStringLiteral("ckAffilSel"), QStringLiteral("chkMemAdY"),
        QStringLiteral("chkMemAdN"), QStringLiteral("CKDAy"), QStringLiteral("CKDAn"), QStringLiteral("CKDAh"),
        QStringLiteral("CKDAa"), QStringLiteral("OptField(1)"), QStringLiteral("CKRall"),
        QStringLiteral("chkSquad"), QStringLiteral("chkLF"), QStringLiteral("ChkDesc")};
    for (int i = 0; i <= 6; ++i)
        names << indexed("CKG", i);
    for (int i = 0; i <= 4; ++i)
        names << indexed("ChkMem", i);
    for (int i = 0; i <= 24; ++i)
        names << indexed("CKRnk", i);
    for (const auto* pairs : {&AdvancedPairs, &ElectivePairs})
        for (const CoursePair& pair : *pairs)
            names << pair.yes << pair.no;
    for (const FixedPair& pair : FixedPairs)
        names << QLatin1String(pair.yes) << QLatin1String(pair.no);
    return names;
}

QString ANDline(const QString& op, const QString& field)
{
    return op + QLatin1Char(' ') + field + QStringLiteral(" IS NOT NULL ");
}

QString ORline(const QString& op, const QString& field)
{
    return op + QLatin1Char(' ') + field + QStringLiteral(" IS NULL ");
}

void GroupLop(GroupState& group)
{
    if (group.orFlag) {
        group.lop = QStringLiteral("OR");
    } else if (!group.pending) {
        group.lop = QStringLiteral("AND");
    } else {
        group.lop = QStringLiteral("AND (");
        group.pending = false;
    }
}

QString CheckField(const QString& quoted, const QString& bare, const QString& typeWord)
{
    if (typeWord == QLatin1String("number") || typeWord == QLatin1String("decimal number"))
        return bare;
    return quoted;
}

QString QuotedValue(const QString& value)
{
    QString text = value;
    return text.replace(QLatin1Char('\''), QLatin1String("''"));
}

QString MakeTextSQL(const QString& T, const QString& lop, const std::optional<QString>& field,
    const QString& typeWord, const QString& cop, const QString& value)
{
    if (!field)
        return T;
    const QString L = lop.trimmed();
    const QString part = QStringLiteral(" [") + field->trimmed() + QStringLiteral("] ") + cop.trimmed() + QLatin1Char(' ');
    const QString line = L + part;
    const QString quoted = CheckField(QStringLiteral(" '") + QuotedValue(value) + QStringLiteral("' "), value, typeWord);
    const bool blank = value.trimmed().isEmpty();
    if (T.isEmpty()) {
        if (L.startsWith(QLatin1String("AND")))
            return line + (blank ? QString() : quoted + QLatin1Char(' '));
        return QStringLiteral("AND (") + part + (blank ? QStringLiteral(" OR") : quoted + QStringLiteral(" OR"));
    }
    if (T.endsWith(QLatin1String("OR")))
        return T + QLatin1Char(' ') + part + (blank ? QStringLiteral(") ") : quoted + QStringLiteral(") "));
    if (L == QLatin1String("OR"))
        return QStringLiteral("AND (") + T.mid(4) + QStringLiteral(" OR") + part
            + (blank ? QStringLiteral(") ") : quoted + QStringLiteral(") "));
    return T + QLatin1Char(' ') + line + (blank ? QString() : quoted + QLatin1Char(' '));
}

ComposedQuery ComposeQuery(const QueryState& state)
{
    return Composer(state).run();
}

} // namespace kb
