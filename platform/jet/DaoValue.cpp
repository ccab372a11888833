#include "platform/jet/DaoCore.h"
#include "platform/jet/JetFunctions.h"

#include <QHash>
#include <QLocale>
#include <QStringEncoder>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace jet::detail {

Stmt::Stmt(sqlite3* db, const QString& sql)
    : db_(db)
{
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt_, &tail);
    if (rc != SQLITE_OK) {
        stmt_ = nullptr;
        raiseSqlite(db, rc, sql);
    }
    if (!stmt_)
        raise(3075, QStringLiteral("Syntax error in query expression '%1'.").arg(sql));
    if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        raise(3142, QStringLiteral("Characters found after end of SQL statement."));
    }
}

Stmt::Stmt(Stmt&& other) noexcept
    : db_(other.db_)
    , stmt_(std::exchange(other.stmt_, nullptr))
    , rooms_(std::move(other.rooms_))
    , used_(std::exchange(other.used_, 0))
{
}

Stmt& Stmt::operator=(Stmt&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = std::exchange(other.stmt_, nullptr);
        rooms_ = std::move(other.rooms_);
        used_ = std::exchange(other.used_, 0);
    }
    return *this;
}

Stmt::~Stmt()
{
    sqlite3_finalize(stmt_);
}

namespace {

// Texts longer than this are bound from memory of their own, so that a
// statement does not keep a large room for the rest of its life.
constexpr size_t kLargestRoomText = 64 * 1024;

} // namespace

char* Stmt::room(size_t size)
{
    if (rooms_.empty() || used_ + size > rooms_.back().size) {
        const size_t next = std::max(size, rooms_.empty() ? size_t(1024) : rooms_.back().size * 2);
        rooms_.push_back({std::make_unique_for_overwrite<char[]>(next), next});
        used_ = 0;
    }
    char* place = rooms_.back().data.get() + used_;
    used_ += size;
    return place;
}

int Stmt::bindText(int index, const QString& text)
{
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const size_t most = size_t(utf8.requiredSpace(text.size())) + 1;
    if (most <= kLargestRoomText) {
        char* bytes = room(most);
        return bindUtf8(index, bytes, utf8.appendToBuffer(bytes, text), SQLITE_STATIC);
    }
    // Encoded straight into memory that SQLite takes over, so the text is
    // not copied a second time.
    char* bytes = static_cast<char*>(sqlite3_malloc64(most));
    if (!bytes)
        raiseSqlite(db_, SQLITE_NOMEM);
    return bindUtf8(index, bytes, utf8.appendToBuffer(bytes, text), sqlite3_free);
}

int Stmt::bindUtf8(int index, char* bytes, char* end, void (*keeper)(void*))
{
    // A text bound with its terminator is handed to SQL functions as it
    // is: the size checks' length() of every text would otherwise copy it
    // to end it. A text holding a NUL keeps its length.
    *end = '\0';
    const size_t size = size_t(end - bytes);
    if (size <= size_t(INT_MAX) && std::memchr(bytes, 0, size) == nullptr)
        return sqlite3_bind_text(stmt_, index, bytes, -1, keeper);
    return sqlite3_bind_text64(stmt_, index, bytes, sqlite3_uint64(size), keeper, SQLITE_UTF8);
}

void Stmt::bind(int index, const QVariant& given)
{
    // The kinds nearly every write binds go in as they are; the others are
    // first made what the file keeps (storageValue), which binds the same.
    const int kind = given.typeId();
    const bool asGiven = given.isNull() || kind == QMetaType::QString || kind == QMetaType::Int
        || kind == QMetaType::LongLong || kind == QMetaType::Bool || kind == QMetaType::Double;
    const QVariant kept = asGiven ? QVariant() : storageValue(given);
    const QVariant& value = asGiven ? given : kept;
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::QString:
            rc = bindText(index, *static_cast<const QString*>(value.constData()));
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
            break;
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt_, index, value.toBool() ? -1 : 0);
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(stmt_, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(stmt_, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
            break;
        }
        default:
            rc = bindText(index, value.toString());
        }
    }
    if (rc == SQLITE_RANGE)
        raise(3061,
            QStringLiteral("Too few parameters. Expected %1.").arg(sqlite3_bind_parameter_count(stmt_)));
    if (rc != SQLITE_OK)
        raiseSqlite(db_, rc);
}

void Stmt::bindAll(const QVariantList& values)
{
    if (sqlite3_bind_parameter_count(stmt_) > values.size())
        raise(3061,
            QStringLiteral("Too few parameters. Expected %1.")
                .arg(sqlite3_bind_parameter_count(stmt_) - values.size()));
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

bool Stmt::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(stmt_);
    raiseSqlite(db_, rc, QString::fromUtf8(sqlite3_sql(stmt_)));
}

void Stmt::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    // Nothing is bound from the rooms any longer.
    if (rooms_.size() > 1)
        rooms_.erase(rooms_.begin(), rooms_.end() - 1);
    used_ = 0;
}

QVariant Stmt::raw(int column) const
{
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(stmt_, column);
        if (v >= INT_MIN && v <= INT_MAX)
            return QVariant(int(v));
        return QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)),
            sqlite3_column_bytes(stmt_, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, column)),
            sqlite3_column_bytes(stmt_, column)));
    default:
        return {};
    }
}

namespace {

// Dates in numbers count days since 30 December 1899, as the engine counts
// them: the calendar day and the clock's time of day as a fraction, never
// the seconds elapsed in a zone, whose summer time would move them an hour.
const qint64 kDayZero = QDate(1899, 12, 30).toJulianDay();
constexpr qint64 kMsPerDay = 86400000;

QDateTime fromSerial(double serial)
{
    const double days = std::floor(serial);
    qint64 ms = qRound64((serial - days) * double(kMsPerDay));
    QDate day = QDate::fromJulianDay(kDayZero + qint64(days));
    // A fraction a hair below one rounds to the next midnight.
    if (ms >= kMsPerDay) {
        day = day.addDays(1);
        ms -= kMsPerDay;
    }
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double serialOf(const QDate& day, const QTime& time)
{
    return double(day.toJulianDay() - kDayZero) + double(time.msecsSinceStartOfDay()) / double(kMsPerDay);
}

// A text of digits alone, perhaps after a minus: nearly every number a
// copy writes as text, read without the locale's parser.
std::optional<double> plainWhole(const QString& text)
{
    const qsizetype start = text.startsWith(u'-') ? 1 : 0;
    if (text.size() == start || text.size() - start > 15)
        return std::nullopt;
    qint64 whole = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        whole = whole * 10 + (c - u'0');
    }
    return start == 1 ? -double(whole) : double(whole);
}

std::optional<double> number(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        return value.toDouble();
    case QMetaType::QDate:
        // A day alone is its midnight, even where the zone's clock skips it.
        if (!value.toDate().isValid())
            return std::nullopt;
        return serialOf(value.toDate(), QTime(0, 0));
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        if (!moment.isValid())
            return std::nullopt;
        return serialOf(moment.date(), moment.time());
    }
    default:
        break;
    }
    if (const auto whole = plainWhole(value.toString()))
        return *whole;
    bool ok = false;
    QString text = value.toString().trimmed();
    if (text.startsWith(QLatin1Char('$')))
        text = text.mid(1);
    text.remove(QLatin1Char(','));
    const double d = QLocale::c().toDouble(text, &ok);
    if (ok)
        return d;
    return std::nullopt;
}

[[noreturn]] void conversionError()
{
    raise(3421, QStringLiteral("Data type conversion error."));
}

QVariant wholeNumber(const QVariant& value, double low, double high)
{
    const auto n = number(value);
    if (!n)
        conversionError();
    const double rounded = std::nearbyint(*n);
    if (rounded < low || rounded > high)
        raise(3349, QStringLiteral("Numeric field overflow."));
    return QVariant(qlonglong(rounded));
}

// Local midnight of a day, as Qt makes it, kept per day: making a local
// time asks the C library for the zone, and glibc then looks at the zone
// file on disk again, for every date of every row read. The days kept are
// dropped when TZ changes (a program that sets it, as the tests do).
QDateTime localMidnight(const QDate& day)
{
    struct Kept {
        std::string zone;
        bool zoneSet = false;
        QHash<qint64, QDateTime> days;
    };
    thread_local Kept kept;
    const char* zone = std::getenv("TZ");
    if ((zone != nullptr) != kept.zoneSet || (zone && kept.zone != zone)) {
        kept.days.clear();
        kept.zoneSet = zone != nullptr;
        kept.zone = zone ? zone : "";
    }
    const auto found = kept.days.constFind(day.toJulianDay());
    if (found != kept.days.cend())
        return *found;
    // A unit's dates number some thousands; a bound keeps a long run small.
    if (kept.days.size() >= 100000)
        kept.days.clear();
    const QDateTime moment(day, QTime(0, 0));
    kept.days.insert(day.toJulianDay(), moment);
    return moment;
}

// A day as the layer reads it: local midnight, or, where the zone skips
// midnight, the moment its clock starts the day.
QDateTime dayStart(const QDate& day)
{
    const QDateTime moment = localMidnight(day);
    return moment.isValid() ? moment : day.startOfDay();
}

// A yes/no field's words, in any case with blanks around: True, Yes, On or
// False, No, Off; nothing for any other text.
std::optional<bool> yesNoWord(const QString& text)
{
    const QStringView word = QStringView(text).trimmed();
    const auto is = [word](QLatin1String name) {
        return word.size() == name.size() && word.compare(name, Qt::CaseInsensitive) == 0;
    };
    if (is(QLatin1String("true")) || is(QLatin1String("yes")) || is(QLatin1String("on")))
        return true;
    if (is(QLatin1String("false")) || is(QLatin1String("no")) || is(QLatin1String("off")))
        return false;
    return std::nullopt;
}

// A day of years 1 to 9999, which the file keeps as yyyy-MM-dd.
bool plainYear(const QDate& day)
{
    return day.isValid() && day.year() >= 1 && day.year() <= 9999;
}

} // namespace

QDateTime fileDay(const char* text, size_t size)
{
    if (size != 10 || text[4] != '-' || text[7] != '-')
        return {};
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int ends[3] = {4, 7, 10};
    for (int p = 0; p < 3; ++p)
        for (int i = starts[p]; i < ends[p]; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return {};
            parts[p] = parts[p] * 10 + (text[i] - '0');
        }
    const QDate day(parts[0], parts[1], parts[2]);
    return day.isValid() ? dayStart(day) : QDateTime();
}

QDateTime parseDate(const QString& text)
{
    const QString t = text.trimmed();
    // The file's own forms first: they are nearly every date read.
    const QStringView v(t);
    if (t.size() == 10 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-')) {
        const QDate d(v.left(4).toInt(), v.mid(5, 2).toInt(), v.mid(8, 2).toInt());
        if (d.isValid())
            return dayStart(d);
    }
    if (t.size() == 19 && t[4] == QLatin1Char('-') && t[10] == QLatin1Char(' ')) {
        const QDateTime moment(QDate(v.left(4).toInt(), v.mid(5, 2).toInt(), v.mid(8, 2).toInt()),
            QTime(v.mid(11, 2).toInt(), v.mid(14, 2).toInt(), v.mid(17, 2).toInt()));
        if (moment.isValid())
            return moment;
    }
    const QDateTime jet = parseJetDate(t);
    if (jet.isValid())
        return jet;
    for (const char* format :
        {"yyyy/M/d", "yyyy/M/d H:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz"}) {
        const QDateTime moment = QLocale::c().toDateTime(t, QString::fromLatin1(format));
        if (moment.isValid())
            return moment;
    }
    return {};
}

QVariant storageValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QVariant(qlonglong(value.toBool() ? -1 : 0));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        return QVariant(value.toLongLong());
    case QMetaType::ULongLong:
        return QVariant(qlonglong(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QDate:
        return QVariant(jetDayText(value.toDate()));
    case QMetaType::QDateTime:
        return QVariant(jetDateText(value.toDateTime()));
    case QMetaType::QByteArray:
        return value;
    default:
        return QVariant(value.toString());
    }
}

QVariant typedValue(QVariant stored, int type)
{
    if (stored.isNull())
        return {};
    switch (type) {
    case dbBoolean:
        if (stored.typeId() == QMetaType::QString)
            if (const auto word = yesNoWord(stored.toString()))
                return QVariant(*word);
        return QVariant(stored.toDouble() != 0);
    case dbDate:
        if (stored.typeId() == QMetaType::QString) {
            const QDateTime moment = parseDate(stored.toString());
            return moment.isValid() ? QVariant(moment) : stored;
        }
        return QVariant(fromSerial(stored.toDouble()));
    case dbByte:
    case dbInteger:
    case dbLong:
        if (stored.typeId() == QMetaType::Double)
            return QVariant(int(std::nearbyint(stored.toDouble())));
        return stored;
    case dbCurrency:
    case dbSingle:
    case dbDouble:
        if (stored.typeId() == QMetaType::Int || stored.typeId() == QMetaType::LongLong)
            return QVariant(stored.toDouble());
        return stored;
    case dbText:
    case dbMemo:
        if (stored.typeId() != QMetaType::QString)
            return QVariant(stored.toString());
        return stored;
    default:
        return stored;
    }
}

QVariant fieldValue(const QVariant& value, int type, long size)
{
    if (!value.isValid())
        return {};
    // A day written to a date field is kept as that day: written as a day,
    // and read as the moment it starts only when it is read (bufferedValue).
    if (type == dbDate && value.typeId() == QMetaType::QDate && plainYear(value.toDate()))
        return value;
    return typedValue(convertForField(value, type, size), type);
}

QVariant bufferedValue(const QVariant& kept)
{
    if (kept.typeId() == QMetaType::QDate)
        return QVariant(dayStart(kept.toDate()));
    return kept;
}

QVariant convertForField(const QVariant& value, int type, long size)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case dbText:
    case dbMemo: {
        QString text;
        if (value.typeId() == QMetaType::Bool)
            text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (value.typeId() == QMetaType::QDate)
            text = jetDayText(value.toDate());
        else if (value.typeId() == QMetaType::QDateTime)
            text = jetDateText(value.toDateTime());
        else
            text = value.toString();
        if (type == dbText && size > 0 && text.size() > size)
            raiseTooLong();
        return QVariant(text);
    }
    case dbBoolean: {
        if (value.typeId() == QMetaType::QString)
            if (const auto word = yesNoWord(value.toString()))
                return QVariant(qlonglong(*word ? -1 : 0));
        const auto n = number(value);
        if (!n)
            conversionError();
        return QVariant(qlonglong(*n != 0 ? -1 : 0));
    }
    case dbByte:
        return wholeNumber(value, 0, 255);
    case dbInteger:
        return wholeNumber(value, -32768, 32767);
    case dbLong:
        return wholeNumber(value, -2147483648.0, 2147483647.0);
    case dbCurrency:
    case dbSingle:
    case dbDouble: {
        const auto n = number(value);
        if (!n)
            conversionError();
        return QVariant(type == dbCurrency ? std::round(*n * 10000.0) / 10000.0 : *n);
    }
    case dbDate: {
        // A day is written as it is, never through local time: the layer
        // has no use for the zone there, and a day whose midnight the zone
        // skips is still a day.
        if (value.typeId() == QMetaType::QDate) {
            const QDate day = value.toDate();
            if (!day.isValid())
                conversionError();
            return QVariant(jetDayText(day));
        }
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime moment = value.toDateTime();
            if (!moment.isValid())
                conversionError();
            return QVariant(jetDateText(moment));
        }
        if (value.typeId() == QMetaType::QString) {
            const QDateTime moment = parseDate(value.toString());
            if (!moment.isValid())
                conversionError();
            return QVariant(jetDateText(moment));
        }
        const auto n = number(value);
        if (!n)
            conversionError();
        return QVariant(jetDateText(fromSerial(*n)));
    }
    case dbLongBinary:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        return QVariant(value.toString().toUtf8());
    default:
        return storageValue(value);
    }
}

} // namespace jet::detail
