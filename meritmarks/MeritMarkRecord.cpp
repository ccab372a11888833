// The merit-mark record's text rules and the status vocabulary.
#include "meritmarks/MeritMarkRecord.h"

#include "core/TextHelpers.h"

#include <QStringList>
#include <array>

namespace kb {

namespace {

struct Status {
    const char16_t* letter;
    const char16_t* words;
    const char16_t* caption;
};

// In the order of the status combo's entries 1 to 8.
constexpr std::array<Status, 8> kStatuses = {{
    {u"E", u"No Data", u"No Data"},
    {u"N", u"No Recommendation", u"No Recommendation"},
    {u"S", u"Original", u"Original"},
    {u"A", u"Accepted", u"Accepted"},
    {u"X", u"Rejected", u"Rejected"},
    {u"R", u"Resubmit", u"Resubmission"},
    {u"V", u"Retroactive", u"Retroactive"},
    {u"P", u"Supplementary", u"Supplementary"},
}};

} // namespace

QString FixedText(const QString& text, int width)
{
    return text.leftJustified(width, u' ', true);
}

QVariant StoredText(const QString& text, int width)
{
    const QString trimmed = TrimBlanks(text);
    if (trimmed.isEmpty())
        return {};
    return FixedText(trimmed, width);
}

QString StatusWords(const QString& letter)
{
    for (const Status& status : kStatuses) {
        if (letter == QStringView(status.letter))
            return QString::fromUtf16(status.words);
    }
    return {};
}

QStringList StatusComboEntries()
{
    QStringList entries {QStringLiteral("Status All")};
    for (const Status& status : kStatuses)
        entries << QString::fromUtf16(status.caption);
    return entries;
}

QString StatusWordsOfEntry(int index)
{
    if (index < 1 || index > static_cast<int>(kStatuses.size()))
        return {};
    return QString::fromUtf16(kStatuses[index - 1].words);
}

bool CourseSlot::present() const
{
    return !TrimBlanks(name).isEmpty();
}

CourseSlot courseSlot(const MeritMarkRecord& r, int slot)
{
    return slot == 1 ? CourseSlot {r.MM_C1name, r.MM_C1taught, r.MM_C1proct}
                     : CourseSlot {r.MM_C2name, r.MM_C2taught, r.MM_C2proct};
}

void setCourseSlot(MeritMarkRecord& r, int slot, const CourseSlot& course)
{
    (slot == 1 ? r.MM_C1name : r.MM_C2name) = course.name;
    (slot == 1 ? r.MM_C1taught : r.MM_C2taught) = course.taught;
    (slot == 1 ? r.MM_C1proct : r.MM_C2proct) = course.proct;
}

} // namespace kb
