#pragma once

// Tabulo's test fixture: a squadron database made from the template with a
// few members, the installation's settings, and Tabulo started in-process
// with the arguments a test gives.

#include "platform/jet/Dao.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "testsupport/KbTest.h"

#include <QVariantMap>

namespace tabulotest {

class TabuloTest : public kbtest::TempHomeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts Tabulo with these arguments (after the program's name).
    tabulo::CTabuloApp& start(const QStringList& arguments);
    tabulo::CWorkspaceWnd& workspace() const;
    // Opens the squadron database with the system password.
    jet::DatabasePtr open() const;
    // Adds a member (and its UserFields row) with these columns.
    long addMember(const QVariantMap& values) const;
    QVariant column(long memId, const QString& table, const QString& name) const;

    QString dbPath;
    QString connect;
};

} // namespace tabulotest
