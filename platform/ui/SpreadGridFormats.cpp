// SpreadGrid: settings kept per block and looked up by cell, and the widest
// text of each column, measured once after the column changes.
#include "platform/ui/SpreadGrid.h"

#include "platform/ui/SpreadGridModel.h"
#include "platform/ui/SpreadGridRoles.h"

#include <QLocale>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace kb {

using namespace spread;

namespace {

// Characters below this are measured from a table of advances; others (and
// the marks that combine with the character before) by the font system.
constexpr char16_t kTabledChars = 0x0250;

// The bit of a setting's role; roles beyond the bits share the last one.
quint64 roleBit(int role)
{
    const int bit = role >= Qt::UserRole ? 32 + role - Qt::UserRole : role;
    return quint64(1) << std::clamp(bit, 0, 63);
}

// A number's text as the fixed format shows it with `places` decimals, made
// without reading and writing a double: a text of up to 15 digits names its
// double exactly enough that the format gives back its own digits, so when
// no digit is cut but zeros, only the groups and the decimals' zeros are to
// be added. Null for any other text (and for a negative zero, shown as 0).
QString shownDecimal(const QString& text, bool grouped, int places)
{
    const qsizetype start = text.startsWith(u'-') ? 1 : 0;
    qsizetype point = text.indexOf(u'.', start);
    if (point < 0)
        point = text.size();
    const qsizetype whole = point - start, fraction = point < text.size() ? text.size() - point - 1 : 0;
    if (whole < 1 || whole + fraction > 15 || (point < text.size() && fraction == 0)
        || (text.at(start) == u'0' && whole > 1))
        return {};
    bool zero = true;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (i == point)
            continue;
        if (text.at(i) < u'0' || text.at(i) > u'9' || (i > point + places && text.at(i) != u'0'))
            return {};
        zero = zero && text.at(i) == u'0';
    }
    if (zero && start == 1)
        return {};
    if (!grouped && fraction == places)
        return text;
    QString shown = text.left(start);
    for (qsizetype i = start; i < point; ++i) {
        if (grouped && i > start && (point - i) % 3 == 0)
            shown.append(u',');
        shown.append(text.at(i));
    }
    if (places > 0) {
        shown.append(u'.').append(QStringView(text).mid(point + 1, std::min<qsizetype>(fraction, places)));
        if (fraction < places)
            shown.append(QString(places - fraction, u'0'));
    }
    return shown;
}

} // namespace

// A cell's setting may change what it shows and the room it needs.
void SpreadGrid::setOwn(int col, int row, int role, const QVariant& value)
{
    cellRoles_ |= roleBit(role);
    const bool keep = measured(col, row);
    const int was = keep ? heldWidth(col, row) : 0;
    if (!cells_->setOwn(col, row, role, value))
        return;
    if (keep)
        keepWidest(col, was, heldWidth(col, row));
    cellsChanged(col, row, col, row);
}

bool SpreadGrid::heldByCells(int role) const
{
    return cellRoles_ & roleBit(role);
}

QVariant SpreadGrid::format(int col, int row, int role) const
{
    if (!((cellRoles_ | blockRoles_) & roleBit(role)))
        return {};
    if (heldByCells(role)) {
        QVariant own = cells_->own(col, row, role);
        if (own.isValid())
            return own;
    }
    const QVariant* block = blockFormat(col, row, role);
    return block ? *block : QVariant();
}

const QVariant* SpreadGrid::blockFormat(int col, int row, int role) const
{
    if (!(blockRoles_ & roleBit(role)) || col < 0 || size_t(col) >= blockFormatsByCol_.size())
        return nullptr;
    const std::vector<BlockRef>& held = blockFormatsByCol_[size_t(col)];
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        if (it->role == role && row >= it->row1 && row <= it->row2)
            return &blockFormats_[size_t(it->index)].value;
    return nullptr;
}

int SpreadGrid::intFormat(int col, int row, int role) const
{
    if (heldByCells(role))
        return format(col, row, role).toInt();
    const QVariant* block = blockFormat(col, row, role);
    return block ? block->toInt() : 0;
}

void SpreadGrid::addBlockFormat(const Span& span, int role, const QVariant& value)
{
    // The block's cells give up their own setting, and older blocks that the
    // new one covers whole are no longer needed.
    if (heldByCells(role))
        for (const QPoint& at : cells_->ownCells())
            if (span.contains(at.x(), at.y()))
                cells_->setOwn(at.x(), at.y(), role, QVariant());
    std::erase_if(blockFormats_, [&](const BlockFormat& old) {
        return old.role == role && span.contains(old.span.col1, old.span.row1)
            && span.contains(old.span.col2, old.span.row2);
    });
    blockFormats_.push_back({span, role, value});
    indexBlockFormats();
    forgetWidths(span.col1, span.col2);
    viewport()->update();
}

void SpreadGrid::cutBlockFormats(const Span& area)
{
    std::vector<BlockFormat> kept;
    for (const BlockFormat& block : blockFormats_) {
        const Span& s = block.span;
        if (!s.meets(area)) {
            kept.push_back(block);
            continue;
        }
        // What lies above and below the area, then beside it.
        const int top = std::max(s.row1, area.row1), bottom = std::min(s.row2, area.row2);
        const Span parts[] = {{s.col1, s.row1, s.col2, area.row1 - 1}, {s.col1, area.row2 + 1, s.col2, s.row2},
            {s.col1, top, area.col1 - 1, bottom}, {area.col2 + 1, top, s.col2, bottom}};
        for (const Span& part : parts)
            if (part.col1 <= part.col2 && part.row1 <= part.row2)
                kept.push_back({part, block.role, block.value});
    }
    blockFormats_ = std::move(kept);
    indexBlockFormats();
    forgetWidths(area.col1, area.col2);
}

void SpreadGrid::ownBlockFormats(const Span& area)
{
    std::vector<int> roles;
    for (const BlockFormat& block : blockFormats_)
        if (block.span.meets(area) && std::find(roles.begin(), roles.end(), block.role) == roles.end())
            roles.push_back(block.role);
    if (roles.empty())
        return;
    std::vector<std::pair<QVariant, int>> owned; // value and role, cell by cell
    const int lastCol = std::min(area.col2, columnCount() - 1), lastRow = std::min(area.row2, rowCount() - 1);
    for (int r = area.row1; r <= lastRow; ++r)
        for (int c = area.col1; c <= lastCol; ++c)
            for (int role : roles)
                owned.emplace_back(format(c, r, role), role);
    cutBlockFormats(area);
    auto next = owned.cbegin();
    for (int r = area.row1; r <= lastRow; ++r)
        for (int c = area.col1; c <= lastCol; ++c)
            for (size_t i = 0; i < roles.size(); ++i, ++next)
                if (next->first.isValid())
                    setOwn(c, r, next->second, next->first);
}

void SpreadGrid::indexBlockFormats()
{
    blockFormatsByCol_.assign(size_t(std::max(columnCount(), 0)), {});
    blockRoles_ = 0;
    for (size_t i = 0; i < blockFormats_.size(); ++i) {
        blockRoles_ |= roleBit(blockFormats_[i].role);
        const Span& s = blockFormats_[i].span;
        for (int c = std::max(s.col1, 0); c <= s.col2 && c < columnCount(); ++c)
            blockFormatsByCol_[size_t(c)].push_back({blockFormats_[i].role, s.row1, s.row2, int(i)});
    }
}

void SpreadGrid::forgetWidths(int firstCol, int lastCol) const
{
    widest_.resize(size_t(std::max(columnCount(), 0)), -1);
    for (int c = std::max(firstCol, 0); c <= lastCol && size_t(c) < widest_.size(); ++c)
        widest_[size_t(c)] = -1;
}

double SpreadGrid::MaxTextColWidth(int col) const
{
    checkCell(col, 0);
    return double(widestText(col)) / fontMetrics().horizontalAdvance(QLatin1Char('0'));
}

int SpreadGrid::widestText(int col) const
{
    if (advancesFont_ != font() || advances_.empty()) {
        advancesFont_ = font();
        advances_.assign(kTabledChars, -1);
        widest_.clear();
    }
    widest_.resize(size_t(columnCount()), -1);
    int& widest = widest_[size_t(col)];
    if (widest < 0) {
        widest = 0;
        // The empty cells of a grid whose cells hold no settings are passed
        // over: a new grid's column holds its name alone.
        for (int r = 1; r < rowCount(); ++r)
            if (!cells_->text(col, r).isNull() || cellRoles_ != 0)
                widest = std::max(widest, heldWidth(col, r));
    }
    return widest;
}

void SpreadGrid::setTextAt(int col, int row, const QString& text)
{
    checkCell(col, row);
    write(col, row, text);
    // A grid without formulas, filled cell by cell, has nothing to work out.
    if (!formulas_.isEmpty())
        recalc();
}

// The header row is never measured. A width kept in a font since changed is
// dropped when next asked for.
bool SpreadGrid::measured(int col, int row) const
{
    return row >= 1 && size_t(col) < widest_.size() && widest_[size_t(col)] >= 0;
}

// A change in a measured column keeps its widest text known, unless it
// narrows the widest: then the column is measured when next asked.
void SpreadGrid::keepWidest(int col, int was, int now)
{
    int& widest = widest_[size_t(col)];
    if (now >= was || was < widest)
        widest = std::max(widest, now);
    else
        widest = -1;
}

int SpreadGrid::heldWidth(int col, int row) const
{
    // A cell with a text holds something; one without holds a setting of its
    // own at most, and none while no cell was given one: a new grid's empty
    // cells are not looked up one by one.
    const QString& text = cells_->text(col, row);
    if (!text.isNull())
        return cellWidth(col, row, text);
    return cellRoles_ != 0 && cells_->holds(col, row) ? cellWidth(col, row, text) : 0;
}

// The room a cell's content needs, in pixels.
int SpreadGrid::cellWidth(int col, int row, const QString& text) const
{
    const int kind = intFormat(col, row, Kind);
    QString shown;
    const QString* measuredText = &shown; // the text itself, mostly
    int extra = 0;
    switch (kind) {
    case spreadCellCheckBox:
        shown = format(col, row, CheckText).toString();
        extra = style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
        break;
    case spreadCellButton:
        shown = format(col, row, ButtonText).toString();
        extra = 8;
        break;
    case spreadCellComboBox:
        measuredText = &text;
        extra = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        break;
    case spreadCellNumber:
    case spreadCellFloat:
        shown = shownText(col, row, kind, text);
        break;
    default:
        measuredText = &text;
        break;
    }
    const QVariant own = (cellRoles_ | blockRoles_) & roleBit(Qt::FontRole) ? format(col, row, Qt::FontRole) : QVariant();
    const int width
        = own.isValid() ? QFontMetrics(own.value<QFont>()).horizontalAdvance(*measuredText) : textWidth(*measuredText);
    return width + extra + 6;
}

// The sum of the characters' advances in the grid's font, from a table: a
// whole column is measured without laying out each text. Kerning only
// narrows such texts, so the sum is never too small. The advances are kept
// in 64ths of a pixel, the font system's own unit, and added as integers.
int SpreadGrid::textWidth(const QString& text) const
{
    int sum = 0;
    for (const QChar ch : text) {
        if (ch.unicode() >= kTabledChars)
            return fontMetrics().horizontalAdvance(text);
        int& advance = advances_[ch.unicode()];
        if (advance < 0)
            advance = int(std::ceil(QFontMetricsF(advancesFont_).horizontalAdvance(ch) * 64));
        sum += advance;
    }
    return (sum + 63) / 64;
}

QString SpreadGrid::shownText(int col, int row) const
{
    return shownText(col, row, format(col, row, Kind).toInt(), cells_->text(col, row));
}

QString SpreadGrid::shownText(int col, int row, int kind, const QString& text) const
{
    if (kind != spreadCellNumber && kind != spreadCellFloat)
        return text;
    const QVariant decimals = format(col, row, Decimals);
    const int places = decimals.isValid() ? decimals.toInt() : (kind == spreadCellFloat ? 2 : 0);
    const bool grouped = format(col, row, Separator).toBool();
    if (QString exact = shownDecimal(text, grouped, places); !exact.isNull())
        return exact;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return text;
    // Made once: a locale given its options is a copy of its own.
    static const QLocale plain = [] {
        QLocale locale = QLocale::c();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale;
    }();
    static const QLocale groupedLocale = [] {
        QLocale locale = QLocale::c();
        locale.setNumberOptions(QLocale::NumberOptions());
        return locale;
    }();
    return (grouped ? groupedLocale : plain).toString(value, 'f', places);
}

} // namespace kb
