#pragma once

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QImage;
class QWidget;
#include <gtest/gtest.h>
#include <ostream>

// Test failures show texts (a list of layout faults, say) as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace kbtest {

// The program folder of the build (programs, template, reference database).
QString binDir();
// The source tree, for fixtures kept beside the tests.
QString sourceDir();

// Keeps a picture a test made (a grabbed window, a rendered page) for a person
// to look at: written as <name>.png into the folder named by KB_SHOT_DIR when
// that is set, otherwise nothing is written. Returns the picture's path or "".
QString keepShot(const QImage& picture, const QString& name);
// Grabs a widget into a picture and keeps it as above.
QImage grabShot(QWidget& widget, const QString& name);
// What a person would see as badly laid out in a shown window, one line per
// fault naming the controls: each visible control that overlaps a visible
// sibling, reaches outside its parent or covers its group box's title, and
// each caption, button or label text wider or taller than its control at
// the control's font. Controls listed in laidOver sit over others on
// purpose (an edit box over a grid cell): their overlaps are not faults.
QStringList layoutFaults(const QWidget& window, const QList<const QWidget*>& laidOver = {});
// What the screen shows of a shown widget once pending events have run: the
// window's last painted picture, cut to the widget's visible part. Unlike
// grabShot it does not paint the widget afresh, so a widget that was changed
// without being painted again shows its old picture.
QImage screenShot(QWidget& widget);
// Whether the screen shows `picture` in the visible part of `widget`, the
// picture's top-left corner at the widget's: a kept page that was drawn is
// on the screen, not only in the page.
bool showsOnScreen(QWidget& widget, const QImage& picture);

// Gives each test its own home, documents, data and settings folders, so
// nothing leaks between tests or into the user's own files, and lets the
// system clock run again after a test fixed it.
class TempHomeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary home folder, and the data folder inside its documents.
    QString home() const { return home_.path(); }
    QString documents() const;
    QString dataFolder() const;
    QString configFolder() const;
    // A path in the temporary home.
    QString path(const QString& name) const { return home_.filePath(name); }

private:
    QTemporaryDir home_;
    QByteArray savedHome_, savedConfig_, savedData_, savedCache_, savedRuntime_;
};

} // namespace kbtest
