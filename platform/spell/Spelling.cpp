// The Hunspell word list, the personal list and the interactive check.
#include "platform/spell/Spelling.h"

#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/ui/ShowModal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <hunspell/hunspell.hxx>

namespace kb {

namespace {

struct Opened {
    QString dictionary;
    std::unique_ptr<Speller> speller;
};

Opened& opened()
{
    static Opened state;
    return state;
}

QStringList personalWords()
{
    QFile file(Speller::personalListPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

QString Speller::personalListPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/spelling/personal_en_US.dic");
}

Speller::Speller(const QString& dictionary)
    : hunspell_(std::make_unique<Hunspell>(QFile::encodeName(dictionary + QStringLiteral(".aff")).constData(),
          QFile::encodeName(dictionary + QStringLiteral(".dic")).constData()))
{
    for (const QString& word : personalWords())
        hunspell_->add(word.trimmed().toStdString());
}

Speller::~Speller() = default;

Speller* Speller::instance()
{
    Opened& state = opened();
    if (state.speller && state.dictionary == gSpellDictionary)
        return state.speller.get();
    state.speller.reset();
    state.dictionary = gSpellDictionary;
    if (!QFileInfo::exists(gSpellDictionary + QStringLiteral(".aff"))
        || !QFileInfo::exists(gSpellDictionary + QStringLiteral(".dic")))
        return nullptr;
    state.speller.reset(new Speller(gSpellDictionary));
    return state.speller.get();
}

bool Speller::check(const QString& word) const
{
    return ignored_.contains(word) || hunspell_->spell(word.toStdString());
}

QStringList Speller::suggest(const QString& word) const
{
    QStringList list;
    for (const std::string& s : hunspell_->suggest(word.toStdString()))
        list << QString::fromStdString(s);
    return list;
}

void Speller::add(const QString& word)
{
    hunspell_->add(word.toStdString());
    QStringList words = personalWords();
    if (words.contains(word))
        return;
    words << word;
    const QString path = personalListPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The list is written whole or not at all; a failure only loses the
    // word for later runs.
    skipErrors([&] { WriteWholeFile(path, words.join(u'\n').toUtf8() + '\n'); });
}

bool SpellingAvailable()
{
    return Speller::instance() != nullptr;
}

SpellDialog::SpellDialog(const QString& text, qsizetype start, qsizetype length, const QStringList& suggestions,
    QWidget* parent)
    : QDialog(parent)
    , Word(text.mid(start, length))
{
    setObjectName(QStringLiteral("SpellDialog"));
    setWindowTitle(QStringLiteral("Spelling"));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel(QStringLiteral("Not in dictionary:"), this));
    lblContext = new QLabel(this);
    lblContext->setWordWrap(true);
    lblContext->setTextFormat(Qt::RichText);
    lblContext->setText(text.left(start).toHtmlEscaped() + QStringLiteral("<b><font color=\"#c00000\">")
        + Word.toHtmlEscaped() + QStringLiteral("</font></b>") + text.mid(start + length).toHtmlEscaped());
    lblContext->setMinimumWidth(420);
    outer->addWidget(lblContext);
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Change to:"), this));
    txtChange = new QLineEdit(suggestions.value(0, Word), this);
    left->addWidget(txtChange);
    left->addWidget(new QLabel(QStringLiteral("Suggestions:"), this));
    lstSuggestions = new QListWidget(this);
    lstSuggestions->addItems(suggestions);
    if (!suggestions.isEmpty())
        lstSuggestions->setCurrentRow(0);
    left->addWidget(lstSuggestions);
    row->addLayout(left, 1);
    auto* buttons = new QVBoxLayout;
    const auto button = [&](const QString& caption, Choice choice) {
        auto* b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, choice] { choose(choice); });
        return b;
    };
    cmdIgnore = button(QStringLiteral("Ignore"), Ignore);
    cmdIgnoreAll = button(QStringLiteral("Ignore All"), IgnoreAll);
    cmdChange = button(QStringLiteral("Change"), Change);
    cmdAdd = button(QStringLiteral("Add"), Add);
    cmdCancel = button(QStringLiteral("Cancel"), Cancel);
    buttons->addStretch();
    row->addLayout(buttons);
    outer->addLayout(row);
    connect(lstSuggestions, &QListWidget::currentTextChanged, txtChange, &QLineEdit::setText);
    connect(lstSuggestions, &QListWidget::itemDoubleClicked, this, [this] { choose(Change); });
}

void SpellDialog::choose(Choice choice)
{
    Answer = choice;
    hide();
}

QString CheckSpelling(const QString& text, QWidget* parent, bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    Speller* speller = Speller::instance();
    if (!speller)
        return text;
    // Words: letters with inner apostrophes; anything holding a digit is
    // passed over.
    static const QRegularExpression wordPattern(QStringLiteral("[\\p{L}\\d]+(?:['\\x{2019}][\\p{L}]+)*"));
    QString result = text;
    qsizetype at = 0;
    for (;;) {
        const QRegularExpressionMatch match = wordPattern.match(result, at);
        if (!match.hasMatch())
            break;
        const qsizetype start = match.capturedStart();
        const QString word = match.captured();
        at = match.capturedEnd();
        if (word.contains(QRegularExpression(QStringLiteral("\\d"))) || speller->check(word))
            continue;
        SpellDialog dialog(result, start, word.size(), speller->suggest(word), parent);
        showModal(&dialog);
        switch (dialog.Answer) {
        case SpellDialog::Change: {
            const QString replacement = dialog.txtChange->text();
            result.replace(start, word.size(), replacement);
            at = start + replacement.size();
            break;
        }
        case SpellDialog::IgnoreAll:
            speller->ignoreAll(word);
            break;
        case SpellDialog::Add:
            speller->add(word);
            break;
        case SpellDialog::Ignore:
            break;
        case SpellDialog::Cancel:
            if (cancelled)
                *cancelled = true;
            return result;
        }
    }
    return result;
}

} // namespace kb
