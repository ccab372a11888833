// Makes the About box's picture and sound for the program folder: a logo
// drawn here ("TabuloLogo.jpg") and a short two-note chime
// ("AboutTabulo.Wav", 16-bit mono PCM); and the picture the report designer
// shows in place of a database image ("default image.gif"). Run by the build.
#include "platform/ui/PictureShapes.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

bool writeLogo(const QString& path)
{
    QImage logo(446, 338, QImage::Format_RGB32);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, logo.height());
    sky.setColorAt(0, QColor(12, 40, 92));
    sky.setColorAt(1, QColor(4, 16, 40));
    // A new QImage holds undefined pixels, so this fill has to cover the whole picture before
    // anything else is drawn.
    painter.fillRect(logo.rect(), sky);
    // A sail and a jib over three waves.
    kb::fillTriangle(painter, {223, 40}, {223, 190}, {120, 190}, QColor(240, 240, 230));
    kb::fillTriangle(painter, {231, 60}, {231, 190}, {300, 190}, QColor(200, 60, 50));
    painter.setPen(QPen(QColor(90, 170, 230), 4));
    for (int wave = 0; wave < 3; ++wave) {
        QPainterPath line;
        const int y = 206 + wave * 12;
        line.moveTo(90, y);
        // Each step draws one crest and one trough over 24 pixels. Starting at 90, the last step
        // begins at 354, so a wave ends at 378, inside the 446 pixels of the picture.
        for (int x = 90; x < 356; x += 24)
            line.quadTo(x + 6, y - 6, x + 12, y), line.quadTo(x + 18, y + 6, x + 24, y);
        painter.drawPath(line);
    }
    QFont title(QStringLiteral("Liberation Serif"));
    title.setPixelSize(40);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 250, logo.width(), 48), Qt::AlignCenter, QStringLiteral("Tabulo"));
    painter.end();
    return logo.save(path, "JPG", 90);
}

bool writeChime(const QString& path)
{
    constexpr int rate = 22050;
    constexpr double seconds = 0.9;
    const int samples = int(rate * seconds);
    QByteArray pcm;
    QDataStream data(&pcm, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise, while WAV samples and header numbers
    // are little-endian; the header's stream below needs the same setting.
    data.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        const double first = std::sin(2 * M_PI * 659.25 * t) * std::exp(-4 * t);
        // The second note counts its time from its own start at 0.25 s, so its sine begins at zero
        // and joins the fading first note without a jump.
        const double second = t > 0.25 ? std::sin(2 * M_PI * 987.77 * (t - 0.25)) * std::exp(-4 * (t - 0.25)) : 0;
        // Each note stays within 1 either way, so the sum times 0.35 stays within 0.7 of full
        // scale, about 22937, and cannot overflow 16 bits.
        data << qint16(std::lround((first + second) * 0.35 * 32767));
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's head make 36. With 19845 samples of 2 bytes that gives 39726.
    out << quint32(36 + pcm.size());
    out.writeRawData("WAVEfmt ", 8);
    // In order: chunk length, PCM, one channel, samples per second, bytes per second, bytes per
    // sample frame and bits per sample. A change of channels or sample width must change the last
    // three together.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(pcm.size());
    out.writeRawData(pcm.constData(), int(pcm.size()));
    return file.error() == QFileDevice::NoError;
}

// A GIF of an 8-bit picture. Its codes are written as plain 9-bit
// literals, a clear code before the table would widen them, which every
// GIF reader takes.
QByteArray gifOf(const QImage& picture)
{
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QByteArray gif("GIF89a");
    const auto word = [&](int value) {
        gif.append(char(value & 0xFF));
        gif.append(char((value >> 8) & 0xFF));
    };
    word(indexed.width());
    word(indexed.height());
    gif.append(char(0xF7));
    gif.append(char(0));
    gif.append(char(0));
    const QList<QRgb> table = indexed.colorTable();
    // The header byte 0xF7 promises 256 colours, so a shorter table is filled up with black;
    // otherwise a reader would take the image data for colours.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < table.size() ? table[i] : 0;
        gif.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    gif.append(char(0x2C));
    word(0);
    word(0);
    word(indexed.width());
    word(indexed.height());
    gif.append(char(0));
    gif.append(char(8));
    QByteArray codes;
    quint32 bits = 0;
    int count = 0;
    // Packs codes lowest bit first. Code 256 gives the byte 0x00 and leaves one bit set; a
    // following 5 is put above that bit, giving 0x0B and leaving two zero bits.
    const auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += 9;
        while (count >= 8) {
            codes.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    int run = 0;
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x) {
            // A reader adds a table entry for each code after the first one following a clear. 250
            // pixels fill entries 258 to 506, short of 512, where codes would grow to 10 bits.
            if (run++ % 250 == 0)
                put(256);
            put(indexed.pixelIndex(x, y));
        }
    put(257);
    if (count > 0)
        codes.append(char(bits & 0xFF));
    // A block's length is one byte, hence at most 255 bytes each. The 96 by 96 placeholder makes
    // 10411 code bytes: 40 full blocks and one of 211. The zero byte after the loop ends the
    // chain.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append(char(0));
    gif.append(char(0x3B));
    return gif;
}

// A framed landscape: what a picture named by the data will stand in for.
bool writePlaceholder(const QString& path)
{
    QImage picture(96, 96, QImage::Format_RGB32);
    picture.fill(QColor(236, 240, 246));
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(120, 130, 150), 2));
    painter.drawRect(1, 1, 93, 93);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(240, 190, 40));
    painter.drawEllipse(60, 14, 18, 18);
    kb::fillTriangle(painter, {8, 80}, {38, 34}, {68, 80}, QColor(70, 120, 90));
    kb::fillTriangle(painter, {40, 80}, {64, 46}, {88, 80}, QColor(100, 150, 110));
    painter.end();
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(gifOf(picture)) > 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Drawing text needs the application object, so it is made before any picture. The files are
    // then written in turn, and the first failure skips the rest and gives exit code 1.
    QGuiApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    const bool ok = writeLogo(folder.filePath(QStringLiteral("TabuloLogo.jpg")))
        && writeChime(folder.filePath(QStringLiteral("AboutTabulo.Wav")))
        && writePlaceholder(folder.filePath(QStringLiteral("default image.gif")));
    return ok ? 0 : 1;
}
