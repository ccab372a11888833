/*
 * Gives widget tests their pictures and a private home folder. grabShot paints a widget afresh,
 * while screenShot reads what its window already shows, waiting until the two agree; showsOnScreen
 * compares that result with an expected picture. The fixture's SetUp saves five environment
 * variables and points them into its temporary folder, and TearDown puts them back. The path
 * helpers build on that same folder, so they match what the variables say during a test.
 */
#include "testsupport/KbTest.h"

#include "platform/Clock.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace kbtest {

QString binDir()
{
    return QStringLiteral(KB_BIN_DIR);
}

QString sourceDir()
{
    return QStringLiteral(KB_SOURCE_DIR);
}

QString keepShot(const QImage& picture, const QString& name)
{
    const QString folder = qEnvironmentVariable("KB_SHOT_DIR");
    if (folder.isEmpty())
        return {};
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    // A failed save gives the same empty path as an unset folder, so callers cannot tell the two
    // apart.
    return picture.save(file) ? file : QString();
}

QImage grabShot(QWidget& widget, const QString& name)
{
    const QImage picture = widget.grab().toImage();
    // The path is dropped here: a picture that could not be written does not fail the test.
    keepShot(picture, name);
    return picture;
}

namespace {

// The window's last painted picture, cut to the widget's visible part.
QImage shownPart(QWidget& widget)
{
    QWidget* window = widget.window();
    const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
    QRect part = widget.visibleRegion().boundingRect();
    // The visible region is in the widget's coordinates, the grabbed picture in the window's. For
    // a fully visible widget at (20, 30) in its window, the cut starts at (20, 30), not (0, 0).
    part.translate(widget.mapTo(window, QPoint(0, 0)));
    return shown.copy(part);
}

} // namespace

QImage screenShot(QWidget& widget)
{
    // Paints asked for are posted, and a platform may hold them for a short
    // update timer: events run until the screen shows what the widget paints
    // now, or for ten seconds where it never does (a widget changed without
    // being painted again).
    const QRect visible = widget.visibleRegion().boundingRect();
    QImage shown;
    (void)QTest::qWaitFor(
        [&] {
            shown = shownPart(widget);
            // QImage's == also compares formats, so the fresh grab takes the format of the
            // screen's picture first.
            return !shown.isNull() && shown == widget.grab(visible).toImage().convertToFormat(shown.format());
        },
        10000);
    // Running out of time is not reported: the last picture taken is returned, matching or not.
    return shown;
}

bool showsOnScreen(QWidget& widget, const QImage& picture)
{
    const QImage shown = screenShot(widget);
    return shown == picture.copy(widget.visibleRegion().boundingRect()).convertToFormat(shown.format());
}

QString TempHomeTest::documents() const
{
    return home_.filePath(QStringLiteral("Documents"));
}

QString TempHomeTest::dataFolder() const
{
    return documents() + QStringLiteral("/Keelbookv3/");
}

QString TempHomeTest::configFolder() const
{
    return home_.filePath(QStringLiteral(".config"));
}

void TempHomeTest::SetUp()
{
    ASSERT_TRUE(home_.isValid());
    savedHome_ = qgetenv("HOME");
    savedConfig_ = qgetenv("XDG_CONFIG_HOME");
    savedData_ = qgetenv("XDG_DATA_HOME");
    savedCache_ = qgetenv("XDG_CACHE_HOME");
    savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    QDir(home_.path()).mkpath(QStringLiteral("Documents/Keelbookv3"));
    QDir(home_.path()).mkpath(QStringLiteral(".config"));
    QDir(home_.path()).mkpath(QStringLiteral(".local/share"));
    QDir(home_.path()).mkpath(QStringLiteral(".cache"));
    QDir(home_.path()).mkpath(QStringLiteral("run"));
    // Qt expects the folder in XDG_RUNTIME_DIR to be open to its owner alone (0700).
    QFile::setPermissions(home_.filePath(QStringLiteral("run")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", configFolder().toUtf8());
    qputenv("XDG_DATA_HOME", home_.filePath(QStringLiteral(".local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", home_.filePath(QStringLiteral(".cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home_.filePath(QStringLiteral("run")).toUtf8());
}

void TempHomeTest::TearDown()
{
    kb::Clock::setFixed({});
    auto restore = [](const char* name, const QByteArray& value) {
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing. Testing isNull keeps the two apart, so an unset variable ends up unset again.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("HOME", savedHome_);
    restore("XDG_CONFIG_HOME", savedConfig_);
    restore("XDG_DATA_HOME", savedData_);
    restore("XDG_CACHE_HOME", savedCache_);
    restore("XDG_RUNTIME_DIR", savedRuntime_);
}

} // namespace kbtest
