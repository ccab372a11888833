// The roster printer's named page layouts: a snapshot of the window's
// options kept as one row of PageLayout in the unit's database, saved,
// applied and deleted by name from the "Save or Retrieve Page Layout" frame.
#include "printing/PrintRoster.h"

#include "core/DBcommon.h"
#include "core/MemberRecord.h"
#include "core/OrgSetup.h"
#include "platform/Error.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>

namespace kb {

namespace {

// The list's header texts are stored joined with commas; the window holds
// twenty.
constexpr int MaxColumnHeads = 20;

// Null entries are skipped without shifting the count, so the result is still the button's own
// position. With nothing checked it gives 0, the same as the first option.
int checkedIndex(const auto& options)
{
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i] && options[i]->isChecked())
            return int(i);
    return 0;
}

// A stored value as the window reads it: missing is empty, blanks trimmed.
QString storedText(const jet::RecordsetPtr& rs, const QString& column)
{
    // A null is turned into an empty string here, so callers need test only for empty.
    const QVariant value = rs->Fields(column).Value();
    return value.isNull() ? QString() : value.toString().trimmed();
}

// The leading number of a stored value; empty gives 0.
long storedNumber(const jet::RecordsetPtr& rs, const QString& column)
{
    // Only an optional sign and the digits after it are used: "12.5" gives 12, "-3 in" gives -3,
    // and text with no leading digit gives 0.
    const QString text = storedText(rs, column);
    qsizetype end = 0;
    if (end < text.size() && (text[end] == QLatin1Char('-') || text[end] == QLatin1Char('+')))
        ++end;
    while (end < text.size() && text[end].isDigit())
        ++end;
    return long(text.left(end).toLongLong());
}

// Null counts as no, and any number other than 0 as yes, so a yes stored as -1 and one stored as 1
// read alike.
bool storedYes(const jet::RecordsetPtr& rs, const QString& column)
{
    const QVariant value = rs->Fields(column).Value();
    return !value.isNull() && value.toLongLong() != 0;
}

} // namespace

// Reopens the table and lists its names. LayoutSet stays open afterwards because FindLayout,
// SavePageLayout and cmdPLdelete_Click work on this same recordset.
void PrintRoster::LoadCombo1()
{
    // An error from closing the old recordset is skipped, so it cannot keep the table from being
    // opened again.
    if (LayoutSet)
        skipErrors([&] { LayoutSet->Close(); });
    LayoutSet = gDB->OpenRecordset(QStringLiteral("SELECT * FROM PageLayout"));
    Combo1->clear();
    // The blank entry takes index 0, so real layouts begin at 1. The callers that test
    // SelectedLayout() <= 0 depend on this.
    Combo1->addItem(QString());
    if (!IsEmptyRS(LayoutSet))
        for (LayoutSet->MoveFirst(); !LayoutSet->EOF_(); LayoutSet->MoveNext())
            Combo1->addItem(storedText(LayoutSet, QStringLiteral("PageName")));
    Combo1->setCurrentIndex(0);
}

// The text counts as a selection only while it equals the current entry. If entry 2 is "Main" and
// the box reads "Mai", the result is -1; 0 is the blank entry.
int PrintRoster::SelectedLayout() const
{
    const int index = Combo1->currentIndex();
    return index >= 0 && Combo1->currentText() == Combo1->itemText(index) ? index : -1;
}

// The name is bound, never written into the criterion, so any character
// may be in it; letter case and trailing blanks do not count.
bool PrintRoster::FindLayout(const QString& name)
{
    // Without an open recordset, or with an empty table, there is nothing to search, and MoveFirst
    // is not reached.
    if (!LayoutSet || IsEmptyRS(LayoutSet))
        return false;
    LayoutSet->MoveFirst();
    // Blanks at the end are removed on both sides of the comparison, here and by RTrim in the
    // criterion, since the stored name may be padded. "Main  " is searched for as "Main".
    QString bare = name;
    while (bare.endsWith(QLatin1Char(' ')))
        bare.chop(1);
    // A successful search leaves the found row current. The callers rely on that: their Delete and
    // field reads act on whichever row is current.
    LayoutSet->FindFirst(QStringLiteral("RTrim(PageName) = ?"), {bare});
    return !LayoutSet->NoMatch();
}

void PrintRoster::cmdPLsave_Click()
{
    // A name of blanks alone is refused, since it could not be told from the blank first entry of
    // the list.
    if (Combo1->currentText().trimmed().isEmpty())
        return;
    SavePageLayout();
    // The list is rebuilt whether or not the save went through, and the blank entry becomes the
    // selected one.
    LoadCombo1();
}

// The old row of the name and the new one change in one transaction: a
// save that fails leaves the old layout. A column the table lacks (an old
// database) is told and the rest is stored.
void PrintRoster::SavePageLayout()
{
    const QString name = Combo1->currentText();
    const auto tell = [](const Error& error) {
        MsgBox(error.Description() + QStringLiteral(": ") + QString::number(error.Number()), vbOKOnly);
    };
    jet::Workspace& workspace = jet::DBEngine::Workspaces(0);
    bool inTransaction = false;
    try {
        // Besides answering the question, this makes the old row current for the Delete further
        // down, so nothing in between may move the recordset.
        const bool exists = FindLayout(name);
        if (exists) {
            // The wording shows whether another layout's settings are about to replace this one.
            // With "A" applied last and "B" as the name, it asks "Overwrite B with A"; with no
            // layout applied, or the same one, it asks the plain question.
            const QString question = CurrentLayout.isEmpty() || CurrentLayout == name
                ? QStringLiteral("Overwrite existing layout '") + name + QLatin1Char('\'')
                : QStringLiteral("Overwrite ") + name + QStringLiteral(" with ") + CurrentLayout;
            if (MsgBox(question, vbYesNo | vbQuestion) == vbNo)
                return;
        }
        // The transaction begins only after the question is answered, so a No can return without
        // anything to roll back.
        workspace.BeginTrans();
        inTransaction = true;
        // The old row is deleted and a fresh one added instead of being edited. Columns that are
        // skipped below therefore do not carry over values from the old layout.
        if (exists)
            LayoutSet->Delete();
        LayoutSet->AddNew();
        // Each column catches its own error, so one that cannot be written is reported and the
        // remaining columns are still stored.
        const auto put = [&](const QString& column, const QVariant& value) {
            try {
                LayoutSet->Fields(column) = value;
            } catch (const Error& error) {
                tell(error);
            }
        };
        // The text is fitted to the column's defined size first. Blanks at its ends do no harm,
        // because storedText trims them when the layout is read.
        const auto putText = [&](const QString& column, const QString& text) {
            try {
                QString fitted = text;
                PadToWidth(fitted, int(LayoutSet->Fields(column).Size()));
                LayoutSet->Fields(column) = fitted;
            } catch (const Error& error) {
                tell(error);
            }
        };
        // Only a yes is written; an option that is off leaves its column as the fresh row has it.
        const auto putYes = [&](const QString& column, bool on) {
            if (on)
                put(column, true);
        };
        // A partly checked box counts as ticked too, as only Qt::Unchecked gives false.
        const auto ticked = [](QCheckBox* box) { return box->checkState() != Qt::Unchecked; };

        putText(QStringLiteral("PageName"), name);
        put(QStringLiteral("Fontname"), PageFontName);
        put(QStringLiteral("Fontsize"), qlonglong(PageFontSize));
        putYes(QStringLiteral("Fontbold"), PageFontBold);
        putYes(QStringLiteral("Fontitalic"), PageFontItalic);
        // The option's position is stored, not the number of columns: 0 stands for one column and
        // 2 for three, matching ColumnCount = Index + 1 in OPcols_Click.
        put(QStringLiteral("Col_No"), checkedIndex(OPcols));
        put(QStringLiteral("Col_Pos"), checkedIndex(optextpo));
        put(QStringLiteral("Tab1"), HS_1->value());
        put(QStringLiteral("Tab2"), HS_2->value());
        put(QStringLiteral("Tab3"), HS_3->value());
        put(QStringLiteral("TabUD"), HS_5->value());
        if (!FormatUserField.isEmpty())
            put(QStringLiteral("UserField"), FormatUserField);

        // Page numbers, header, footer, date and the two options after them are not stored for
        // labels, and GetPageLayout leaves out the same group for that kind. The two conditions
        // have to stay in step.
        if (!ReportKind[KindLabel]) {
            putYes(QStringLiteral("PageNos"), ticked(CKPageNo));
            // The starting number is stored only along with PageNos, which GetPageLayout tests
            // before it reads StartNo.
            if (ticked(CKPageNo))
                put(QStringLiteral("StartNo"), UpDown1->value());
            putYes(QStringLiteral("Header"), ticked(CKHeader));
            if (ticked(CKHeader)) {
                if (!HeaderBox->text().isEmpty())
                    putText(QStringLiteral("HeaderText"), HeaderBox->text());
                putYes(QStringLiteral("HeaderBold"), ticked(ckHeadBold));
                putYes(QStringLiteral("HeaderBig"), ticked(chkHLF));
                putYes(QStringLiteral("HeaderUL"), ticked(CKHeadUnder));
            }
            putYes(QStringLiteral("Footer"), ticked(CKFooter));
            if (ticked(CKFooter) && !FooterBox->text().isEmpty())
                putText(QStringLiteral("FooterText"), FooterBox->text());
            putYes(QStringLiteral("FooterDate"), ticked(CKdate));
            if (ticked(CKdate) && !DateBox->text().isEmpty())
                putText(QStringLiteral("FooterDateText"), DateBox->text());
            putYes(QStringLiteral("AlphaSep"), ticked(CKalpha));
            putYes(QStringLiteral("FooterFlip"), ticked(chkFlip));
        }

        // The rows run from 1 to 6 and element 0 is not used, which is why the arrays hold seven
        // strings. An empty row is not written.
        const auto putRows = [&](const std::array<QString, 7>& rows) {
            for (int r = 1; r <= 6; ++r)
                if (!rows[r].isEmpty())
                    put(QStringLiteral("Row%1").arg(r), rows[r]);
        };
        // PrintMode tells the reader how to take the rest of the row. Row1 is shared: it holds the
        // first table row, the first label row or the whole list definition, depending on the
        // kind.
        if (ReportKind[KindRosterTable]) {
            put(QStringLiteral("PrintMode"), int(KindRosterTable));
            putRows(TableRows);
            putYes(QStringLiteral("SquadOnly"), ticked(chkSquadonly));
        } else if (ReportKind[KindOrgTable]) {
            put(QStringLiteral("PrintMode"), int(KindOrgTable));
            // These boxes are numbered from 1, while the OrgPage boxes below start at 0; the
            // column names follow the same numbers.
            for (int n = 1; n <= 9; ++n)
                putYes(QStringLiteral("Org%1").arg(n), ticked(chkT3[n]));
            for (int n = 0; n <= 7; ++n)
                putYes(QStringLiteral("OrgPage%1").arg(n), ticked(chkorg[n]));
            put(QStringLiteral("ComboOrg"), Combo3->currentIndex());
        } else if (ReportKind[KindLabel]) {
            put(QStringLiteral("PrintMode"), int(KindLabel));
            putRows(LabelRows);
            putYes(QStringLiteral("Barcode"), ticked(chkBarcode));
        } else if (ReportKind[KindRosterList] || ReportKind[KindOrgList]) {
            put(QStringLiteral("PrintMode"), int(ReportKind[KindRosterList] ? KindRosterList : KindOrgList));
            // The organization query is stored only for the organization list and only when there
            // is one.
            if (ReportKind[KindOrgList] && !gOrgSQL.isEmpty())
                put(QStringLiteral("org4_sql"), gOrgSQL);
            if (!ListRow.isEmpty())
                put(QStringLiteral("Row1"), ListRow);
            putYes(QStringLiteral("LNUshow"), ticked(chkListNoteUp));
            putYes(QStringLiteral("LNDshow"), ticked(chkListNoteDn));
            putYes(QStringLiteral("LNUbold"), ticked(chkLNUbold));
            putYes(QStringLiteral("LNUbig"), ticked(chkLNUbig));
            putYes(QStringLiteral("LNDbold"), ticked(chkLNDbold));
            if (!txtListNoteUp->text().isEmpty())
                put(QStringLiteral("LNUtext"), txtListNoteUp->text());
            if (!txtListNoteDn->text().isEmpty())
                put(QStringLiteral("LNDtext"), txtListNoteDn->text());
            putYes(QStringLiteral("ColHeader"), ticked(chkColHead));
            putYes(QStringLiteral("ColH_B"), ticked(chkColH_B));
            putYes(QStringLiteral("ColH_UL"), ticked(chkColH_UL));
            putYes(QStringLiteral("SinSpace"), ticked(chkSS));
            // One text is stored for each column up to the maximum of UpDown6, empty ones
            // included, so the commas keep both position and count. "Name", "" and "Phone" become
            // "Name,,Phone".
            QStringList heads;
            for (int i = 0; i < UpDown6->maximum() && i < MaxColumnHeads; ++i)
                heads << ColumnHeads[size_t(i)];
            put(QStringLiteral("ColH_Txt"), heads.join(QLatin1Char(',')));
        } else {
            put(QStringLiteral("PrintMode"), int(KindK622));
        }

        putYes(QStringLiteral("Cleanup"), ticked(chkClean));
        // A yes stands for the second paper size, optSize[1]; the first size is simply not
        // written.
        putYes(QStringLiteral("PaperSize"), optSize[1]->isChecked());
        putYes(QStringLiteral("HeadLine"), ticked(chkHeadLine));
        putYes(QStringLiteral("FootLine"), ticked(chkFootLine));
        putYes(QStringLiteral("ColumnSep"), ticked(chkColSep));
        putYes(QStringLiteral("Landscape"), ticked(chkLSP));
        // The new row is written here, inside the transaction. An error in Update goes to the
        // outer catch, which also brings back the deleted row.
        LayoutSet->Update();
        workspace.CommitTrans();
        inTransaction = false;
        // Set only after the commit, so a save that failed or was declined does not mark the
        // database as changed.
        gDBchanged = true;
    } catch (const Error& error) {
        // The pending new row is dropped before the rollback. Errors of either step are skipped so
        // that the one reported is the error that stopped the save.
        if (inTransaction) {
            skipErrors([&] { LayoutSet->CancelUpdate(); });
            skipErrors([&] { workspace.Rollback(); });
        }
        tell(error);
    }
}

// Applies the selected layout. The blank entry and a typed name that does not match the current
// entry are both ignored.
void PrintRoster::cmdPLget_Click()
{
    if (SelectedLayout() <= 0)
        return;
    // While this flag is set, handlers such as Combo3_Click, chkOrg_Click and optSize_Click return
    // at once, so applying a layout does not rebuild and redraw for every control it sets.
    ControlsBusy = true;
    LayoutLoading = true;
    GetPageLayout();
    ControlsBusy = false;
    LayoutLoading = false;
    // SavePageLayout compares this name with the one being saved to word its overwrite question.
    CurrentLayout = Combo1->currentText().trimmed();
    // chkOrg_Click and Combo3_Click would have rebuilt the arrays, but they return early during
    // loading, so it is done once here, before the first page is shown.
    if (ReportKind[KindOrgTable])
        MakeOrgArrays();
    ShowPage1();
}

// Finds the row, settles the report kind and switches the window to it, then sets the shared
// options, those of the kind, and last the paper and the positions. The order matters, since
// switching kind or columns can alter controls that are set later.
void PrintRoster::GetPageLayout()
{
    const QString name = Combo1->currentText().trimmed();
    if (name.isEmpty())
        return;
    if (!FindLayout(name)) {
        MsgBox(QStringLiteral("Cannot find selected layout ") + name, vbOKOnly | vbInformation);
        return;
    }
    // A reference to LayoutSet, standing on the row FindLayout made current. Nothing below may
    // move or reopen the recordset until all columns are read.
    const jet::RecordsetPtr& rs = LayoutSet;
    // From here a step that fails leaves its option as it was.
    const auto step = [](const std::function<void()>& work) { skipErrors(work); };
    // The box is cleared before the column is read, so a column that is absent leaves it unticked
    // and not as the previous layout had it.
    const auto setBox = [&](QCheckBox* box, const QString& column) {
        step([&] {
            box->setChecked(false);
            box->setChecked(storedYes(rs, column));
        });
    };

    // A PrintMode that cannot be read, or lies outside the known kinds, falls back to the roster
    // table.
    int kind = KindRosterTable;
    step([&] { kind = int(storedNumber(rs, QStringLiteral("PrintMode"))); });
    if (kind < KindRosterTable || kind > KindK622)
        kind = KindRosterTable;
    // With NoOrg set, an organization kind is only selected and its options shown; the rest of the
    // layout is not applied.
    if (NoOrg && (kind == KindOrgTable || kind == KindOrgList)) {
        SetOptPrint(kind);
        PrintOptions();
        return;
    }
    // A kind this database does not list (the officer listing outside a
    // district) is applied as a roster table.
    if (cmbReport->findData(kind) < 0)
        kind = KindRosterTable;

    step([&] { gOrgSQL = storedText(rs, QStringLiteral("org4_sql")); });
    // The four font values share one step, so an error in one also skips those after it, while
    // those already read stay.
    step([&] {
        PageFontName = storedText(rs, QStringLiteral("Fontname"));
        PageFontSize = storedNumber(rs, QStringLiteral("Fontsize"));
        PageFontBold = storedYes(rs, QStringLiteral("Fontbold"));
        PageFontItalic = storedYes(rs, QStringLiteral("Fontitalic"));
    });
    showFont();

    SetOptPrint(kind);
    SelectKind(kind);
    PrintOptions();
    // Set again after the switch of kind, so that the controls below change with the flag on
    // whatever the calls above left in it.
    ControlsBusy = true;

    // A number outside 0 to 2 has no button, so it is ignored and the current column choice stays.
    step([&] {
        const long columns = storedNumber(rs, QStringLiteral("Col_No"));
        if (columns >= 0 && columns <= 2)
            OPcols[size_t(columns)]->setChecked(true);
    });
    step([&] {
        const long position = storedNumber(rs, QStringLiteral("Col_Pos"));
        if (position >= 0 && position <= 2)
            optextpo[size_t(position)]->setChecked(true);
    });
    step([&] { FormatUserField = storedText(rs, QStringLiteral("UserField")); });

    if (kind != KindLabel) {
        setBox(CKPageNo, QStringLiteral("PageNos"));
        step([&] {
            if (storedYes(rs, QStringLiteral("PageNos")))
                UpDown1->setValue(int(storedNumber(rs, QStringLiteral("StartNo"))));
        });
        step([&] {
            // All four boxes and the text are cleared before the Header column is tested, so a
            // layout without a header does not keep the last one's. The return leaves only this
            // step, not the method.
            for (QCheckBox* box : {CKHeader, ckHeadBold, CKHeadUnder, chkHLF})
                box->setChecked(false);
            HeaderBox->clear();
            if (!storedYes(rs, QStringLiteral("Header")))
                return;
            CKHeader->setChecked(true);
            HeaderBox->setText(storedText(rs, QStringLiteral("HeaderText")));
            ckHeadBold->setChecked(storedYes(rs, QStringLiteral("HeaderBold")));
            chkHLF->setChecked(storedYes(rs, QStringLiteral("HeaderBig")));
            CKHeadUnder->setChecked(storedYes(rs, QStringLiteral("HeaderUL")));
        });
        step([&] {
            CKFooter->setChecked(false);
            FooterBox->clear();
            if (!storedYes(rs, QStringLiteral("Footer")))
                return;
            CKFooter->setChecked(true);
            FooterBox->setText(storedText(rs, QStringLiteral("FooterText")));
        });
        step([&] {
            CKdate->setChecked(false);
            DateBox->clear();
            if (!storedYes(rs, QStringLiteral("FooterDate")))
                return;
            CKdate->setChecked(true);
            DateBox->setText(storedText(rs, QStringLiteral("FooterDateText")));
        });
        setBox(CKalpha, QStringLiteral("AlphaSep"));
        setBox(chkFlip, QStringLiteral("FooterFlip"));
    }

    const auto readRows = [&](std::array<QString, 7>& rows) {
        for (int r = 1; r <= 6; ++r)
            step([&] { rows[r] = storedText(rs, QStringLiteral("Row%1").arg(r)); });
    };
    switch (kind) {
    case KindRosterList:
    case KindOrgList:
        // Empties the notes and column headers first, since the texts below are set only when the
        // layout has some.
        ClearFrame8();
        step([&] { ListRow = storedText(rs, QStringLiteral("Row1")); });
        ControlsBusy = true;
        setBox(chkListNoteUp, QStringLiteral("LNUshow"));
        setBox(chkListNoteDn, QStringLiteral("LNDshow"));
        setBox(chkLNUbold, QStringLiteral("LNUbold"));
        setBox(chkLNUbig, QStringLiteral("LNUbig"));
        setBox(chkLNDbold, QStringLiteral("LNDbold"));
        setBox(chkSS, QStringLiteral("SinSpace"));
        step([&] {
            const QString up = storedText(rs, QStringLiteral("LNUtext"));
            if (!up.isEmpty())
                txtListNoteUp->setText(up);
        });
        step([&] {
            const QString down = storedText(rs, QStringLiteral("LNDtext"));
            if (!down.isEmpty())
                txtListNoteDn->setText(down);
        });
        setBox(chkColHead, QStringLiteral("ColHeader"));
        setBox(chkColH_B, QStringLiteral("ColH_B"));
        setBox(chkColH_UL, QStringLiteral("ColH_UL"));
        // The reverse of the join in SavePageLayout: "Name,,Phone" gives three parts, fills the
        // first three headers, blanks the other seventeen and sets the maximum to 3. An empty
        // column leaves the headers as ClearFrame8 left them.
        step([&] {
            const QString joined = storedText(rs, QStringLiteral("ColH_Txt"));
            if (joined.isEmpty())
                return;
            // More parts than the window holds: the first twenty are kept.
            const QStringList parts = joined.split(QLatin1Char(',')).mid(0, MaxColumnHeads);
            for (int i = 0; i < MaxColumnHeads; ++i)
                ColumnHeads[size_t(i)] = i < parts.size() ? parts[i] : QString();
            UpDown6->setMaximum(int(parts.size()));
            UpDown6->setValue(1);
        });
        break;
    case KindLabel:
        readRows(LabelRows);
        setBox(chkBarcode, QStringLiteral("Barcode"));
        break;
    case KindOrgTable:
        // Cleared in a pass of their own, so a box whose column cannot be read ends up unticked.
        for (int n = 1; n <= 9; ++n)
            chkT3[n]->setChecked(false);
        for (QCheckBox* box : chkorg)
            box->setChecked(false);
        for (int n = 1; n <= 9; ++n) {
            // Renewed before each box, so that chkOrg_Click returns at once and does not rebuild
            // the arrays up to seventeen times.
            ControlsBusy = true;
            step([&] { chkT3[n]->setChecked(storedYes(rs, QStringLiteral("Org%1").arg(n))); });
        }
        for (int n = 0; n <= 7; ++n) {
            ControlsBusy = true;
            step([&] { chkorg[size_t(n)]->setChecked(storedYes(rs, QStringLiteral("OrgPage%1").arg(n))); });
        }
        step([&] {
            // The stored index is used only if the list still has such an entry.
            const long format = storedNumber(rs, QStringLiteral("ComboOrg"));
            if (format >= 0 && format < Combo3->count())
                Combo3->setCurrentIndex(int(format));
        });
        break;
    case KindRosterTable:
        readRows(TableRows);
        setBox(chkSquadonly, QStringLiteral("SquadOnly"));
        break;
    default:
        break;
    }

    // optSize_Click returns early during loading, so the enabling of the landscape box that it
    // would do is done here. Landscape is open only to the second size.
    step([&] {
        const bool half = storedYes(rs, QStringLiteral("PaperSize"));
        optSize[half ? 1 : 0]->setChecked(true);
        chkLSP->setEnabled(half);
    });
    setBox(chkLSP, QStringLiteral("Landscape"));
    setBox(chkHeadLine, QStringLiteral("HeadLine"));
    setBox(chkFootLine, QStringLiteral("FootLine"));
    setBox(chkColSep, QStringLiteral("ColumnSep"));
    setBox(chkClean, QStringLiteral("Cleanup"));
    // The positions come near the end because choosing columns or a text position can move the
    // same scroll bars, which would overwrite the stored values.
    step([&] { HS_1->setValue(int(storedNumber(rs, QStringLiteral("Tab1")))); });
    step([&] { HS_2->setValue(int(storedNumber(rs, QStringLiteral("Tab2")))); });
    step([&] { HS_3->setValue(int(storedNumber(rs, QStringLiteral("Tab3")))); });
    step([&] { HS_5->setValue(int(storedNumber(rs, QStringLiteral("TabUD")))); });
    // The first argument is true for two or three columns, the second only for three.
    SetUpDownControls(OPcols[1]->isChecked() || OPcols[2]->isChecked(), OPcols[2]->isChecked());
}

void PrintRoster::cmdPLdelete_Click()
{
    if (SelectedLayout() <= 0)
        return;
    const QString name = Combo1->currentText();
    try {
        // The search makes the named row current, and the Delete below acts on that row.
        if (!FindLayout(name))
            return;
        if (MsgBox(QStringLiteral("Delete ") + name, vbYesNo | vbQuestion) != vbYes)
            return;
        LayoutSet->Delete();
        gDBchanged = true;
        // Reopens the recordset and rebuilds the list, so the deleted name disappears and the
        // blank entry is selected.
        LoadCombo1();
    } catch (const Error& error) {
        MsgBox(error.Description() + QStringLiteral(": ") + QString::number(error.Number()), vbOKOnly);
    }
}

} // namespace kb
