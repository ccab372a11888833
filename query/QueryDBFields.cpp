// The query builder's lists and free criteria: the affiliations in use, the
// fields of Members and Userfields with their type words, the operator
// lists, the field hint, the key filters of the criteria box and the
// buttons that add or clear a free criteria line.

#include "query/QueryDB.h"

#include "core/DBcommon.h"
#include "core/KeyFilters.h"
#include "core/SharedHelpers.h"
#include "platform/Error.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/KeyFilter.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kb {

namespace {

// The words are compared elsewhere, so they are more than labels: cmbField_Click tests for "text"
// and "boolean", and txtUser_KeyPress for "number" and "decimal number". A type outside the list
// gets its raw code as its word, which none of those tests match.
QString typeWord(int type)
{
    switch (type) {
    case jet::dbBoolean:
        return QStringLiteral("boolean");
    case jet::dbInteger:
    case jet::dbLong:
        return QStringLiteral("number");
    case jet::dbSingle:
    case jet::dbDouble:
        return QStringLiteral("decimal number");
    case jet::dbDate:
        return QStringLiteral("date");
    case jet::dbText:
        return QStringLiteral("text");
    case jet::dbMemo:
        return QStringLiteral("memo");
    default:
        return QString::number(type);
    }
}

// Row order matters: ComparisonTips holds the tip for the same row, and cmbCops_Click knows IS
// NULL and IS NOT NULL by their positions, 7 and 8. An operator added in the middle needs a tip at
// the same place and new numbers there.
const QStringList Comparisons {QString(), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
    QStringLiteral(">="), QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("IS NULL"),
    QStringLiteral("IS NOT NULL"), QStringLiteral("LIKE"), QStringLiteral("NOT LIKE")};

const QStringList ComparisonTips {QStringLiteral("Comparison operators"), QStringLiteral("Find records less than criteria"),
    QStringLiteral("Find records less than or equal to criteria"), QStringLiteral("Find records greater than criteria"),
    QStringLiteral("Find records greater than or equal to criteria"), QStringLiteral("Find records equal to criteria"),
    QStringLiteral("Find records not equal to criteria"), QStringLiteral("Find records that have no value"),
    QStringLiteral("Find records that have a value"), QStringLiteral("Find records like criteria (eg G* begins with G)"),
    QStringLiteral("Find records not like criteria")};

} // namespace

void QueryDB::FillAfillCombo()
{
    try {
        CloseDBObjects();
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        gRS = gDB->OpenRecordset(QStringLiteral("SELECT OtherMember FROM Members ")
            + QStringLiteral("WHERE OtherMember IS NOT NULL ") + QStringLiteral("ORDER BY Othermember"));
        if (IsEmptyRS(gRS)) {
            cmbAffil->setEnabled(false);
            ckAffilSel->setEnabled(false);
        } else {
            cmbAffil->clear();
            QString last;
            for (gRS->MoveFirst(); !gRS->EOF_(); gRS->MoveNext()) {
                const QString name = FieldText(gRS, QStringLiteral("OtherMember")).toLower();
                // Comparing with the previous name alone drops duplicates only because the query
                // sorts by this column. Names are lowered first, so neighbours that differ in case
                // become one entry. Since last starts empty, leading empty names are not added
                // either.
                if (name != last)
                    cmbAffil->addItem(name);
                last = name;
            }
            cmbAffil->setCurrentIndex(0);
        }
    } catch (const Error&) {
        // The list stays as far as it was filled.
    }
    CloseDBObjects();
}

// Builds QueryFieldList and shows it in cmbField so that combo row i is always QueryFieldList[i];
// chosenField depends on that match. Sorting must therefore come before the combo is filled.
void QueryDB::jFillcmbField()
{
    try {
        CloseDBObjects();
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        // Element 0 is a blank entry that gives the combo an empty first row. The sort leaves it
        // in place, and cmbField_Click treats row 0 as no field.
        QueryFieldList.assign(1, QueryField {});
        const auto add = [this](const QString& table, bool skipPins) {
            for (const jet::FieldPtr& field : gDB->TableDefs(table)->Fields()) {
                const QString name = field->Name();
                // Mem_ID is left out of both tables, but names beginning with "Pin" only out of
                // Members. The prefix test is case-sensitive.
                if (name == QLatin1String("Mem_ID") || (skipPins && name.startsWith(QLatin1String("Pin"))))
                    continue;
                QueryFieldList.push_back({name, typeWord(field->Type()), field->Size()});
            }
        };
        add(QStringLiteral("Members"), true);
        add(QStringLiteral("Userfields"), false);
    } catch (const Error&) {
        GeneralError(QStringLiteral("Query DB, field list"));
    }
    SortFieldArrays();
    // Clearing and filling a combo changes its current row. Without the blocker each such change
    // would run cmbField_Click, which empties txtUser and rebuilds the operator list.
    const QSignalBlocker quiet(cmbField);
    cmbField->clear();
    for (const QueryField& field : QueryFieldList)
        cmbField->addItem(field.name);
    cmbField->setCurrentIndex(-1);
}

// Shell sort by lower-cased name over elements 1 to n; the blank element 0 is never moved. The gap
// starts at n / 2 and halves: ten fields are sorted with gaps 5, 2 and 1. With no fields or just
// one the gap starts at 0 and nothing happens.
void QueryDB::SortFieldArrays()
{
    const int n = static_cast<int>(QueryFieldList.size()) - 1;
    for (int gap = n / 2; gap >= 1; gap /= 2) {
        for (int i = gap + 1; i <= n; ++i) {
            QueryField taken = QueryFieldList[i];
            const QString key = taken.name.toLower();
            int j = i - gap;
            // The bound j >= 1 keeps the blank entry out of the comparison; its empty name would
            // otherwise count as a sortable key.
            for (; j >= 1 && QueryFieldList[j].name.toLower() > key; j -= gap)
                QueryFieldList[j + gap] = QueryFieldList[j];
            QueryFieldList[j + gap] = taken;
        }
    }
}

void QueryDB::FillcmbCops()
{
    cmbCops->clear();
    cmbCops->addItems(Comparisons);
    // Tells cmbCops_Click that the rows now match ComparisonTips. The boolean list sets it to
    // false.
    copsFull_ = true;
    cmbCops->setCurrentIndex(0);
}

void QueryDB::FillcmbLops()
{
    cmbLops->clear();
    cmbLops->addItems({QStringLiteral("AND"), QStringLiteral("AND NOT"), QStringLiteral("OR")});
    cmbLops->setCurrentIndex(0);
}

// Returns null when no row is selected, but row 0 returns the blank entry with an empty name and
// type. The pointer leads into QueryFieldList, so don't keep it across a refill.
const QueryDB::QueryField* QueryDB::chosenField() const
{
    const int index = cmbField->currentIndex();
    if (index < 0 || index >= static_cast<int>(QueryFieldList.size()))
        return nullptr;
    return &QueryFieldList[index];
}

void QueryDB::cmbField_Click()
{
    const QueryField* field = chosenField();
    if (!field)
        return;
    const QString& t = field->type;
    if (t != QLatin1String("text")) {
        FieldType->setText(QStringLiteral("Field is ") + t);
    } else {
        const QString name = field->name.trimmed();
        const long s = field->size;
        // Text fields of size 8 are described as full dates and those of size 6 as year and month,
        // so ordinary text of these sizes has to be excepted by name. Any other size is spelled
        // out: size 30 gives "Field is text 30 characters".
        if (s == 8 && name != QLatin1String("Rank") && name != QLatin1String("SquadRank")
            && name != QLatin1String("PinNumber"))
            FieldType->setText(QStringLiteral("Field is Date ccyymmdd"));
        else if (s == 6 && name != QLatin1String("BoatOAL") && name != QLatin1String("BoatBeam")
            && name != QLatin1String("BoatDraft") && name != QLatin1String("BoatClearance"))
            FieldType->setText(QStringLiteral("Field is date ccyymm"));
        else
            FieldType->setText(QStringLiteral("Field is ") + t + QLatin1Char(' ') + QString::number(s)
                + (s == 1 ? QStringLiteral(" character") : QStringLiteral(" characters")));
    }
    // The blank row has an empty type, so the code above has just written "Field is " with nothing
    // after it. This removes it and must come later.
    if (cmbField->currentIndex() == 0)
        FieldType->clear();
    txtUser->clear();
    // If IS NULL had hidden txtUser, going back to row 0 runs cmbCops_Click, which shows the box
    // again for a field that isn't boolean.
    cmbCops->setCurrentIndex(0);
    if (t == QLatin1String("boolean")) {
        cmbCops->clear();
        // Must be false before the new rows go in, because adding them runs cmbCops_Click. Row 1,
        // "= TRUE", would otherwise get the tip for "<".
        copsFull_ = false;
        cmbCops->addItems({QString(), QStringLiteral("= TRUE"), QStringLiteral("= FALSE")});
        cmbCops->setCurrentIndex(0);
        cmbCops->setToolTip(QStringLiteral("Yes/No test"));
        // The boolean operators already contain their value, so there is nothing to type.
        txtUser->setEnabled(false);
    } else {
        FillcmbCops();
        txtUser->setEnabled(true);
    }
}

void QueryDB::cmbCops_Click()
{
    const int line = cmbCops->currentIndex();
    if (line < 0 || !copsFull_)
        return;
    cmbCops->setToolTip(ComparisonTips.value(line));
    const QueryField* field = chosenField();
    if (!field || field->type == QLatin1String("boolean"))
        return;
    // IS NULL and IS NOT NULL take no value. The box is emptied as well as hidden, because
    // cmdCustomAdd_Click passes its text on whether or not it can be seen.
    if (line == 7 || line == 8) {
        txtUser->clear();
        txtUser->hide();
    } else {
        txtUser->show();
    }
}

// The filters receive the key by reference and can change it. Fields of the other types, dates and
// memos included, take every key as typed.
void QueryDB::txtUser_KeyPress(int& KeyAscii)
{
    const QueryField* field = chosenField();
    if (!field)
        return;
    if (field->type == QLatin1String("number"))
        KeyDigits(KeyAscii, false);
    else if (field->type == QLatin1String("decimal number"))
        KeyDecimal(txtUser->text(), KeyAscii);
}

void QueryDB::txtUser_KeyUp(int KeyCode)
{
    if (KeyCode == kKeyEnter)
        cmdCustomAdd->setFocus();
}

bool QueryDB::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtUser && event->type() == QEvent::KeyRelease)
        txtUser_KeyUp(KeyCodeOf(static_cast<QKeyEvent*>(event)->key()));
    return QDialog::eventFilter(watched, event);
}

void QueryDB::cmdCustomAdd_Click()
{
    // Stays unset when no field is selected, which MakeTextSQL can tell apart from the empty name
    // of the blank row.
    std::optional<QString> name;
    QString type;
    if (const QueryField* field = chosenField()) {
        name = field->name;
        type = field->type;
    }
    txtSQL->setText(MakeTextSQL(
        txtSQL->text(), cmbLops->currentText(), name, type, cmbCops->currentText(), txtUser->text()));
}

void QueryDB::cmdResetcmb_Click()
{
    // Row -1 makes both cmbField_Click and cmbCops_Click return at once, so the type label and the
    // operator list stay as they are.
    cmbLops->setCurrentIndex(-1);
    cmbField->setCurrentIndex(-1);
    cmbCops->setCurrentIndex(-1);
    txtUser->clear();
}

void QueryDB::cmdResetSQL_Click()
{
    txtSQL->clear();
}

void QueryDB::connectLists()
{
    connect(cmbField, &QComboBox::currentIndexChanged, this, [this] { cmbField_Click(); });
    connect(cmbCops, &QComboBox::currentIndexChanged, this, [this] { cmbCops_Click(); });
    connect(cmdCustomAdd, &QPushButton::clicked, this, [this] { cmdCustomAdd_Click(); });
    connect(cmdResetcmb, &QPushButton::clicked, this, [this] { cmdResetcmb_Click(); });
    connect(cmdResetSQL, &QPushButton::clicked, this, [this] { cmdResetSQL_Click(); });
    setKeyFilter(txtUser, [this](int& key) { txtUser_KeyPress(key); });
    txtUser->installEventFilter(this);
    const std::pair<DropDownCombo*, QWidget*> dropDowns[] = {
        {cmbAffil, Frame7}, {cmbCops, Frame15}, {cmbDate, Frame5}, {cmbOrder, Frame9}};
    // The lambda copies both pointers because the dropDowns array is gone by the time a list
    // opens.
    for (const auto& [combo, frame] : dropDowns)
        connect(combo, &DropDownCombo::DropDown, this,
            [this, combo = combo, frame = frame] { SizeComboList(frame, this, combo); });
}

} // namespace kb
