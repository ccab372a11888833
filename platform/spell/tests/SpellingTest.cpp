// The spelling check: the dialog's choices on a text, the personal word
// list, and a missing dictionary.
#include "platform/spell/Spelling.h"
#include "testsupport/KbTest.h"
#include "testsupport/ui/DialogScript.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;

namespace {

// Answers the spelling dialog about `word` with `choice` (and the text to
// change to, when given).
void answer(kbtest::DialogScript& script, const QString& word, SpellDialog::Choice choice, const QString& to = {})
{
    script.modal(QStringLiteral("SpellDialog"), [=](QWidget* w) {
        auto* d = static_cast<SpellDialog*>(w);
        EXPECT_EQ(d->Word, word);
        if (!to.isEmpty())
            d->txtChange->setText(to);
        d->choose(choice);
    });
}

} // namespace

class SpellingTest : public kbtest::TempHomeTest { };

TEST_F(SpellingTest, EachChoiceOfTheDialogActsOnTheText)
{
    ASSERT_TRUE(SpellingAvailable());
    kbtest::DialogScript script;
    script.modal(QStringLiteral("SpellDialog"), [](QWidget* w) {
        auto* d = static_cast<SpellDialog*>(w);
        EXPECT_EQ(d->Word, QStringLiteral("tought"));
        EXPECT_FALSE(d->lstSuggestions->findItems(QStringLiteral("taught"), Qt::MatchExactly).isEmpty());
        kbtest::grabShot(*d, QStringLiteral("spell-dialog"));
        EXPECT_THAT(kbtest::layoutFaults(*d), IsEmpty());
        d->txtChange->setText(QStringLiteral("taught"));
        d->choose(SpellDialog::Change);
    });
    answer(script, QStringLiteral("seemanship"), SpellDialog::Ignore);
    answer(script, QStringLiteral("Gullwingish"), SpellDialog::IgnoreAll);
    answer(script, QStringLiteral("seemanship"), SpellDialog::Change, QStringLiteral("seamanship"));
    bool cancelled = true;
    const QString result = CheckSpelling(
        QStringLiteral("She tought seemanship to 12 Gullwingish crews, Gullwingish style, and seemanship again."),
        nullptr, &cancelled);
    EXPECT_EQ(result,
        QStringLiteral("She taught seemanship to 12 Gullwingish crews, Gullwingish style, and seamanship again."));
    EXPECT_FALSE(cancelled);
}

TEST_F(SpellingTest, AddedWordsAreKeptAndCancelStopsTheCheck)
{
    kbtest::DialogScript script;
    answer(script, QStringLiteral("Korvathian"), SpellDialog::Add);
    answer(script, QStringLiteral("wrng"), SpellDialog::Cancel);
    bool cancelled = false;
    EXPECT_EQ(CheckSpelling(QStringLiteral("A Korvathian wrng wrdz"), nullptr, &cancelled),
        QStringLiteral("A Korvathian wrng wrdz"));
    EXPECT_TRUE(cancelled);
    QFile list(Speller::personalListPath());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(list.readAll()).split(u'\n').contains(QStringLiteral("Korvathian")));
    EXPECT_TRUE(Speller::instance()->check(QStringLiteral("Korvathian")));
}

TEST_F(SpellingTest, WithoutTheDictionaryNoCheckIsOffered)
{
    const QString saved = gSpellDictionary;
    gSpellDictionary = path(QStringLiteral("missing/en_US"));
    EXPECT_FALSE(SpellingAvailable());
    EXPECT_EQ(CheckSpelling(QStringLiteral("wrng"), nullptr), QStringLiteral("wrng"));
    gSpellDictionary = saved;
    EXPECT_TRUE(SpellingAvailable());
}
