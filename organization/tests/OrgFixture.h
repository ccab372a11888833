#pragma once

// A squadron database made from the program's template in the test's data
// folder, with the reference database open, and helpers that put members
// and assignments into it.

#include "testsupport/KbTest.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace orgtest {

class OrgTest : public kbtest::TempHomeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the open database a district database (district 4); a squadron
    // of it may be chosen as the main window does.
    void useDistrict(long squadron = 0, const QString& code = {});

    // Adds a member (Squadron and District of the unit unless given).
    void addMember(long id, const QString& cert, const QString& last, const QString& first,
        const QVariantMap& more = {});
    // Adds an assignment; at squadron level the unit's number unless given.
    void addJob(long memId, const QString& level, const QString& committee, const QString& position,
        long squadron = -1, bool nextWatch = false, bool atHQ = false);

    void exec(const QString& sql);
    QVariant scalar(const QString& sql);
    // The rows of a SELECT, each as its columns joined by "|".
    QStringList rows(const QString& sql);
    // The current watch's assignments as "memId|level|committee|position|squadron",
    // in that order.
    QStringList jobs();

    QString dbPath;
};

} // namespace orgtest
