#pragma once

// A squadron database made from the template in the test's data folder, the
// reference database open as at start-up, and the shared state of a fresh
// program run, for driving the member grids.

#include "platform/ui/FlexGrid.h"
#include "testsupport/KbTest.h"

#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace memberstest {

class MembersTest : public kbtest::TempHomeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a member row with these column values; returns its Mem_ID.
    long addMember(const QVariantMap& values);
    // Adds `count` members named prefix00, prefix01, ... in one go.
    void addSailors(int count, const QString& prefix);
    // One column of a member row, read afresh.
    QVariant column(long memId, const QString& name);
    // Every column of a member row as the file holds it, one "name=type:hex
    // bytes" entry each, in column order.
    QStringList storedRow(long memId);
    // Every row of every table of the database as the file holds it, table
    // by table in name order, rows in the order stored: what a write
    // anywhere would change.
    QStringList storedTables();
    // Makes the database refuse every change of a member row, as a locked
    // file does.
    void refuseWrites();
    // The same for the writes a trigger event names ("DELETE ON MeritMarks
    // WHEN OLD.Mem_ID = 7").
    void refuseWrites(const QString& event);
    // Runs SQL on the squadron database.
    void exec(const QString& sql);

    // Makes the form and fills it as its first activation does.
    template<typename Form> std::unique_ptr<Form> open()
    {
        auto form = std::make_unique<Form>();
        form->resize(1200, 600);
        form->show();
        form->Form_Activate();
        return form;
    }

    // The grid row showing a member; -1 when none does.
    static int rowOf(kb::FlexGrid* grid, long memId);
    // Puts the grid on a cell as a click does.
    static void goTo(kb::FlexGrid* grid, int row, int col);
    // Presses a key on a widget.
    static void press(QWidget* widget, int key, const QString& text = {});
    // A right click on a header cell, as the user sorts (the columns left
    // of it in view).
    static void rightClickHeader(kb::FlexGrid* grid, int col);
    // Types text into a widget key by key.
    static void type(QWidget* widget, const QString& text);

    QString dbPath;
};

} // namespace memberstest
