/*
 * Runs small scripts through kb::ScriptControl and checks what crosses the border between script
 * and program. A Window object stands on the program's side: scripts call its methods, and its
 * list of notes shows which calls arrived and in what order. Results come back through Run, while
 * failures come back as kb::Error, whose number the tests compare.
 */
#include "platform/script/ScriptControl.h"

#include "platform/Error.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

// An object of the program as a script sees it.
class Window : public QObject {
    Q_OBJECT
public:
    QStringList notes;
    Q_INVOKABLE void Note(const QString& text) { notes << text; }
    Q_INVOKABLE QString Twice(const QString& text) const { return text + text; }
    // Throws on every call, so a test can follow an error from a program method into the script.
    Q_INVOKABLE void Refuse(const QString& text) { throw kb::Error(5, QStringLiteral("refused ") + text); }
};

// Gives the number of the kb::Error that the step raises, or 0 when it raises none; an exception
// of another type passes through to the test.
long failureNumber(const std::function<void()>& step)
{
    try {
        step();
    } catch (const kb::Error& e) {
        return e.Number();
    }
    return 0;
}

TEST(ScriptControl, ObjectsMethodsAreReachableByNameAndAsGlobals)
{
    Window window;
    kb::ScriptControl script;
    script.setLanguage(QStringLiteral("JavaScript"));
    script.AddObject(QStringLiteral("RunJava"), &window, true);
    // With x = "ab", Twice gives "abab" and Note keeps it, then the number 7 arrives as the text
    // "7". The two typeof results show that deleteLater and objectName, which come from QObject,
    // are not offered to scripts.
    script.AddCode(QStringLiteral("function begin(x) { RunJava.Note(Twice(x)); Note(7);"
                                  "  return typeof deleteLater + ' ' + typeof RunJava.objectName; }"));
    EXPECT_EQ(script.Run(QStringLiteral("begin"), {QJSValue(QStringLiteral("ab"))}).toString(),
        QStringLiteral("undefined undefined"));
    EXPECT_EQ(window.notes, (QStringList {QStringLiteral("abab"), QStringLiteral("7")}));

    Window other;
    // Without addMembers the methods of `other` are reached only through its name. Twice is still
    // a global afterwards, from the first object.
    script.AddObject(QStringLiteral("Other"), &other, false);
    script.AddCode(QStringLiteral("function second() { Other.Note('o'); return typeof Twice; }"));
    EXPECT_EQ(script.Run(QStringLiteral("second")).toString(), QStringLiteral("function"));
    EXPECT_EQ(other.notes, QStringList {QStringLiteral("o")});
}

TEST(ScriptControl, OurErrorsReachTheScriptAndUncaughtOnesReachTheCaller)
{
    Window window;
    kb::ScriptControl script;
    script.AddObject(QStringLiteral("RunJava"), &window, true);
    script.AddCode(
        QStringLiteral("function caught() { try { Refuse('a'); } catch (e) { Note(e.message); } return 1; }"
                       "function uncaught() { Refuse('b'); Note('after'); }"
                       "function thrown() { throw 'plain'; }"
                       "function wrongCount() { Note(); }"));
    EXPECT_EQ(script.Run(QStringLiteral("caught")).toInt(), 1);
    EXPECT_EQ(window.notes, QStringList {QStringLiteral("refused a")});

    try {
        script.Run(QStringLiteral("uncaught"));
        ADD_FAILURE() << "no error";
    } catch (const kb::Error& e) {
        // Only the start is compared, so the description may carry more text after the message.
        EXPECT_TRUE(e.Description().startsWith(QStringLiteral("refused b"))) << e.what();
    }
    // The one note is from caught(): uncaught() stopped at Refuse and never reached Note('after').
    EXPECT_EQ(window.notes.size(), 1);
    // A thrown value that is no Error object, a call with too few arguments, a syntax error and a
    // throw at load all give 440; a procedure that does not exist gives 438.
    EXPECT_EQ(failureNumber([&] { script.Run(QStringLiteral("thrown")); }), 440);
    EXPECT_EQ(failureNumber([&] { script.Run(QStringLiteral("wrongCount")); }), 440);
    EXPECT_EQ(failureNumber([&] { script.Run(QStringLiteral("missing")); }), 438);
    EXPECT_EQ(failureNumber([&] { script.AddCode(QStringLiteral("function broken( {")); }), 440);
    EXPECT_EQ(failureNumber([&] { script.AddCode(QStringLiteral("throw 'at load';")); }), 440);
    EXPECT_EQ(failureNumber([&] { script.setLanguage(QStringLiteral("VBScript")); }), 380);
}

} // namespace

#include "ScriptControlTest.moc"
