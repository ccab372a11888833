#pragma once

#include "platform/jet/Dao.h"
#include "platform/ui/DialogService.h"
#include "testsupport/KbTest.h"

#include <QVariantMap>
#include <vector>

namespace coretest {

// Records the program's message boxes and answers each with one button.
class BoxRecorder {
public:
    explicit BoxRecorder(int button = 1);
    ~BoxRecorder();
    const std::vector<kb::DialogRequest>& boxes() const { return boxes_; }

private:
    std::vector<kb::DialogRequest> boxes_;
};

// A unit database in the test's data folder, made from the template's schema
// text (unit, members and field dictionary tables) and protected with the
// system's password; gCurDBPath and gDataFolder point at it. The shared
// state of the core is reset before and after each test.
class CoreDbTest : public kbtest::TempHomeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a member with the given column values; returns its Mem_ID.
    long addMember(const QVariantMap& values);
    // One column of a member's row, read afresh.
    QVariant column(long memId, const QString& name);
    // Opens gDB and gRS on the members ordered by Mem_ID, on the member given.
    void openMembersAt(long memId);

    QString dbPath;
};

// Creates a database file from the schema text of the template; protected
// with the system's password when `protect` is true.
void makeUnitDatabase(const QString& path, bool protect);

void resetCoreState();

} // namespace coretest
