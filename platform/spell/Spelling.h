#pragma once

// Spelling check on Hunspell with the en_US dictionary, for any program of
// the system: a word list that answers whether a word is spelt right and
// what it might be, the user's personal word list in the user's config
// folder, and an interactive check of a text that shows each word not in
// the lists in a dialog (suggestions, change, ignore, ignore all, add).

#include <QDialog>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class Hunspell;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kb {

// Where the dictionary is: its path without ".aff" / ".dic".
inline QString gSpellDictionary = QStringLiteral("/usr/share/hunspell/en_US");

class Speller {
public:
    // The speller of this run, opened on first use; nullptr when the
    // dictionary cannot be opened (tried again when the path changes).
    static Speller* instance();
    ~Speller();

    bool check(const QString& word) const;
    QStringList suggest(const QString& word) const;
    // Adds a word to the personal list (kept in its file) and to this run.
    void add(const QString& word);
    // Words to pass for the rest of this run.
    void ignoreAll(const QString& word) { ignored_.insert(word); }

    // The personal word list's file: one word a line.
    static QString personalListPath();

private:
    Speller(const QString& dictionary);
    std::unique_ptr<Hunspell> hunspell_;
    QSet<QString> ignored_;
};

// True when a spelling check can run (the dictionary opens).
bool SpellingAvailable();

// One word not in the lists, shown in its text: the user changes it (to
// the typed or a suggested word), ignores it once or for the run, adds it
// to the personal list, or cancels the check.
class SpellDialog : public QDialog {
    Q_OBJECT
public:
    enum Choice { Cancel, Ignore, IgnoreAll, Change, Add };

    SpellDialog(const QString& text, qsizetype start, qsizetype length, const QStringList& suggestions,
        QWidget* parent = nullptr);

    QLabel* lblContext = nullptr;
    QLineEdit* txtChange = nullptr;
    QListWidget* lstSuggestions = nullptr;
    QPushButton* cmdIgnore = nullptr;
    QPushButton* cmdIgnoreAll = nullptr;
    QPushButton* cmdChange = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdCancel = nullptr;

    Choice Answer = Cancel;
    QString Word;

    void choose(Choice choice);
};

// Checks the text word by word, asking the user about each word not in the
// lists; returns the text with the user's changes. `cancelled` tells that
// the user stopped the check (the changes made before stay).
QString CheckSpelling(const QString& text, QWidget* parent, bool* cancelled = nullptr);

} // namespace kb
