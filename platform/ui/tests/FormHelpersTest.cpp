/*
 * Exercises four helpers for forms: the blocking modal call, the hourglass cursor, the clipboard
 * and the key filter on a line edit. Tests on the RealModal fixture clear KB_TEST_DIALOGS and
 * queue the form's own ending on a zero timer before the blocking call, while the plain modal test
 * lets a DialogScript drive the form. The filter tests share one function that rewrites the key
 * code in place, and the paste tests send text through the clipboard to show that it passes the
 * same filter.
 */
#include "platform/ui/Clipboard.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/ShowModal.h"
#include "testsupport/ui/DialogScript.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Runs the real modal loop: the form closes itself, so nothing waits on a user.
class RealModal : public ::testing::Test {
protected:
    void SetUp() override { qunsetenv("KB_TEST_DIALOGS"); }
    // Puts back "1" whatever the variable held before, so tests that run later in this process get
    // scripted dialogs again.
    void TearDown() override { qputenv("KB_TEST_DIALOGS", "1"); }
};

TEST_F(RealModal, ReturnsWhenTheFormHidesItself)
{
    QDialog form;
    auto* ok = new QPushButton(QStringLiteral("OK"), &form);
    QObject::connect(ok, &QPushButton::clicked, &form, &QWidget::hide);
    // Queued before the call blocks, so the click arrives once an event loop runs; a direct click
    // would hide the form before it was shown.
    QTimer::singleShot(0, ok, &QPushButton::click);
    kb::showModal(&form);
    EXPECT_FALSE(form.isVisible());
}

// Refuses the first close, as a form whose unload handler cancels does.
class StubbornForm : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // A close event starts out accepted, so ignoring the first keeps the widget visible and
        // leaving the second alone lets it hide.
        if (++closes == 1)
            event->ignore();
    }
};

TEST_F(RealModal, ARefusedCloseKeepsTheFormShownUntilItReallyCloses)
{
    StubbornForm form;
    QTimer::singleShot(0, &form, [&] {
        form.close();
        EXPECT_TRUE(form.isVisible());
        form.close();
    });
    kb::showModal(&form);
    EXPECT_EQ(form.closes, 2);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(RealModal, ReturnsWhenTheFormIsDestroyed)
{
    auto* form = new QWidget;
    QTimer::singleShot(0, form, &QObject::deleteLater);
    kb::showModal(form);
    // The form is already deleted and must not be read, so getting here is the whole check.
    SUCCEED();
}

TEST(ShowModal, ATestDrivesTheShownFormAndItIsHiddenAfter)
{
    kbtest::DialogScript script;
    QDialog form;
    form.setWindowTitle(QStringLiteral("Select rank from grid"));
    auto* box = new QLineEdit(&form);
    bool wasVisible = false;
    // Registered before the blocking call. Visibility is noted inside the callback because the
    // form is hidden again by the time showModal returns.
    script.modal(QStringLiteral("Select rank from grid"), [&](QWidget* shown) {
        wasVisible = shown->isVisible();
        QTest::keyClicks(box, QStringLiteral("Cdr"));
    });
    kb::showModal(&form);
    EXPECT_TRUE(wasVisible);
    EXPECT_EQ(box->text(), QStringLiteral("Cdr"));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(script.seen()[0].text, QStringLiteral("QDialog"));
}

TEST(Hourglass, IsNotStacked)
{
    kb::setHourglass(true);
    // If each call pushed a cursor on Qt's override stack, the single reset below would leave one
    // behind.
    kb::setHourglass(true);
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    kb::setHourglass(false);
    EXPECT_FALSE(kb::hourglass());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    kb::setHourglass(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Clipboard, SetGetAndClear)
{
    kb::Clipboard::SetText(QStringLiteral("a@b.org; c@d.org"));
    EXPECT_EQ(kb::Clipboard::GetText(), QStringLiteral("a@b.org; c@d.org"));
    kb::Clipboard::Clear();
    EXPECT_TRUE(kb::Clipboard::GetText().isEmpty());
}

// Digits only; letters are made upper case and "x" is refused, so every
// kind of change a form's key handler makes is seen.
static void digitsAndUpper(int& key)
{
    // Setting the key to 0 swallows it. 'a' is 97 and becomes 65, 'A'; an upper-case letter typed
    // as such falls to the last branch and is refused. Code 8 passes so that Backspace still
    // deletes.
    if (key == 'x')
        key = 0;
    else if (key >= 'a' && key <= 'z')
        key -= 32;
    else if (!(key >= '0' && key <= '9') && key != 8)
        key = 0;
}

TEST(KeyFilter, ChangesAndSwallowsTypedKeys)
{
    QLineEdit box;
    kb::setKeyFilter(&box, digitsAndUpper);
    QTest::keyClicks(&box, QStringLiteral("a1-x2b"));
    EXPECT_EQ(box.text(), QStringLiteral("A12B"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("A12"));
}

TEST(KeyFilter, EnterCancelledByTheFilterDoesNotReachTheBox)
{
    QLineEdit box;
    int returns = 0;
    QObject::connect(&box, &QLineEdit::returnPressed, [&] { ++returns; });
    kb::setKeyFilter(&box, digitsAndUpper);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(returns, 0);
    // An empty filter removes the old one, so the same key now gets through.
    kb::setKeyFilter(&box, {});
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(returns, 1);
}

TEST(KeyFilter, PastedTextIsFilteredLikeTypedText)
{
    QLineEdit box;
    box.setText(QStringLiteral("1"));
    kb::setKeyFilter(&box, digitsAndUpper);
    // Of the pasted characters 2, b and 3 survive, giving "2B3" after the "1" already there.
    kb::Clipboard::SetText(QStringLiteral("2x-b\"3"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QStringLiteral("12B3"));
    EXPECT_FALSE(box.acceptDrops());
}

TEST(KeyFilter, PasteFromTheContextMenuIsFilteredToo)
{
    QLineEdit box;
    box.show();
    kb::setKeyFilter(&box, digitsAndUpper);
    kb::Clipboard::SetText(QStringLiteral("4x5"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(&box, &event);
    QMenu* menu = nullptr;
    // The menu is found among the visible top-level widgets because sending the event hands back
    // no pointer to it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
            menu = m;
    ASSERT_NE(menu, nullptr);
    QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    EXPECT_EQ(box.text(), QStringLiteral("45"));
}
