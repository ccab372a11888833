#pragma once

// A squadron database made from the template, with the reference database
// open and the shared state of a started program, for the query builder and
// CSV export tests.

#include "testsupport/KbTest.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <QVariantMap>

class QComboBox;
class QListWidget;

namespace querytest {

// The lines of a list or combo box, in order.
QStringList items(const QListWidget* list);
QStringList items(const QComboBox* combo);

class QueryDbTest : public kbtest::TempHomeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the open unit a district database; squadron 0 shows all.
    void becomeDistrict(long squadron);
    // Adds a member (Members and Userfields rows) with the given columns;
    // returns its Mem_ID.
    long addMember(const QVariantMap& values);
    // Runs SQL on the unit database through a connection of its own.
    void exec(const QString& sql);
    QVariant scalar(const QString& sql);
    // Mem_IDs that a statement selects, in its order.
    QList<long> ids(const QString& sql, const QString& column = QStringLiteral("Members.Mem_ID"));
    QList<long> tagged();

    QString dbPath;
};

} // namespace querytest
