// The one main() of every test executable: a QApplication on the offscreen
// platform, so that forms can be created, shown and grabbed without a display.
#include "platform/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Test programs do not live in the program folder; they read the
    // installation's settings that the build put there.
    if (qEnvironmentVariableIsEmpty("KEELBOOK_CONF"))
        qputenv("KEELBOOK_CONF", KB_BIN_DIR "/keelbook.conf");
    // Pages are laid out on Letter paper, whatever paper this machine's
    // settings or locale name.
    qputenv("PAPERSIZE", "letter");
    // A message box or dialog that a test did not script fails that test.
    qputenv("KB_TEST_DIALOGS", "1");
    kb::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
