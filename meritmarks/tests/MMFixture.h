#pragma once

// Unit databases for the merit-mark tests: a squadron, a district or a
// merit-mark-only database made from the template, with the reference
// database open as at start-up and the program's state as the main
// window's set-up leaves it.

#include "platform/jet/Dao.h"
#include "testsupport/KbTest.h"

#include <QString>
#include <QVariantMap>
#include <memory>

namespace kb {
class MMGrid;
}

namespace mmtest {

enum class UnitKind { Squadron, District, MMOnly };

class MMTest : public kbtest::TempHomeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the unit database current (replacing any earlier one).
    void makeUnit(UnitKind kind);
    // A member with the given columns; Cert, Squadron, Last and First get
    // plausible values unless given. Returns its Mem_ID.
    long addMember(const QVariantMap& values);
    // The squadron's commander, who submits the recommendations.
    long addCommander();
    // A MeritMarks row for the member (MM_Squadron "Gullwing Sound" unless
    // given).
    void addMM(long memId, const QVariantMap& values = {});
    void exec(const QString& sql);
    QVariant scalar(const QString& sql);
    // One column of a member's MeritMarks row (invalid when there is none).
    QVariant mm(long memId, const QString& column);

    // The worksheet, loaded and shown (its first activation has run).
    kb::MMGrid& openGrid();
    // The data row of a member, or -1.
    int rowOf(long memId);

    QString dbPath;
    std::unique_ptr<kb::MMGrid> grid;
};

void resetMeritMarkState();

} // namespace mmtest
