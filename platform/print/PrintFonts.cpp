// Fonts of the drawing surface: face substitution and the metrics cache.
#include "platform/print/PrintFonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

namespace kb {

namespace {

// A tiny picture of the given resolution: fonts measured on it have the
// sizes they get on any device of that resolution.
QImage& metricsDevice(int dpiX, int dpiY)
{
    static std::map<std::pair<int, int>, QImage> devices;
    auto it = devices.find({dpiX, dpiY});
    if (it == devices.end()) {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
        it = devices.emplace(std::make_pair(dpiX, dpiY), image).first;
    }
    return it->second;
}

} // namespace

QString resolveFontFamily(const QString& name)
{
    const QString key = name.trimmed().toLower();
    if (key.isEmpty() || key == QLatin1String("arial"))
        return QStringLiteral("Liberation Sans");
    if (key == QLatin1String("times new roman"))
        return QStringLiteral("Liberation Serif");
    if (key == QLatin1String("courier new"))
        return QStringLiteral("Liberation Mono");
    return name.trimmed();
}

FontMetrics::FontMetrics(const TextStyle& style, int dpiX, int dpiY)
    : style_(style)
    , dpiX_(dpiX)
    , dpiY_(dpiY)
{
    font_.setFamily(resolveFontFamily(style.Name));
    font_.setPointSizeF(style.Size > 0 ? style.Size : 1);
    font_.setWeight(static_cast<QFont::Weight>(std::clamp(style.Weight, 100, 900)));
    font_.setItalic(style.Italic);
    font_.setUnderline(style.Underline);
    font_.setStrikeOut(style.Strikeout);
    if (style.Stretch != 100)
        font_.setStretch(std::clamp(style.Stretch, 1, 4000));
    font_.setKerning(false);
    font_.setHintingPreference(QFont::PreferNoHinting);
    font_.setStyleStrategy(QFont::PreferOutline);

    QFontMetricsF metrics(font_, &metricsDevice(dpiX_, dpiY_));
    ascent_ = metrics.ascent();
    descent_ = metrics.descent();
    leading_ = std::max(0.0, metrics.leading());
    averageCharWidth_ = metrics.averageCharWidth();
    maxCharWidth_ = metrics.maxWidth();
    std::fill(std::begin(latin_), std::end(latin_), -1.0);
}

double FontMetrics::advance(QChar c) const
{
    const ushort code = c.unicode();
    if (code < 256) {
        double& known = latin_[code];
        if (known < 0)
            known = QFontMetricsF(font_, &metricsDevice(dpiX_, dpiY_)).horizontalAdvance(c);
        return known;
    }
    return QFontMetricsF(font_, &metricsDevice(dpiX_, dpiY_)).horizontalAdvance(c);
}

double FontMetrics::width(const QString& text, double charExtra, double breakExtra) const
{
    double sum = 0;
    bool plain = true;
    for (const QChar c : text) {
        if (c.unicode() >= 256 || c.isSurrogate()) {
            plain = false;
            break;
        }
        sum += advance(c);
    }
    // Text beyond Latin-1 may be shaped (joined, combined): measure it whole.
    if (!plain)
        sum = QFontMetricsF(font_, &metricsDevice(dpiX_, dpiY_)).horizontalAdvance(text);
    if (charExtra != 0)
        sum += charExtra * text.size();
    if (breakExtra != 0)
        sum += breakExtra * text.count(QLatin1Char(' '));
    return sum;
}

const FontMetrics& fontMetrics(const TextStyle& style, int dpiX, int dpiY)
{
    struct Key {
        TextStyle style;
        int dpiX, dpiY;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            return qHash(k.style.Name) ^ qHash(k.style.Size) ^ size_t(k.style.Weight) * 31
                ^ size_t(k.style.Italic | k.style.Underline << 1 | k.style.Strikeout << 2) * 1009
                ^ size_t(k.style.Stretch) * 7919 ^ size_t(k.dpiX) * 104729 ^ size_t(k.dpiY) * 1299709;
        }
    };
    static std::unordered_map<Key, std::unique_ptr<FontMetrics>, KeyHash> cache;
    // Texts come in runs of one font (a report measures every value of a
    // table in one): the last font asked for is found again without hashing
    // its name. The map's entries stay where they are as it grows.
    static const Key* lastKey = nullptr;
    static const FontMetrics* last = nullptr;
    Key key{style, dpiX, dpiY};
    if (last && *lastKey == key)
        return *last;
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, std::make_unique<FontMetrics>(style, dpiX, dpiY)).first;
    lastKey = &it->first;
    last = it->second.get();
    return *last;
}

} // namespace kb
