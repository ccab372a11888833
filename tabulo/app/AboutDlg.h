#pragma once

// The About box: the logo stretched over the box, the version, and a sound
// that plays each time the box is painted; a click closes it.

#include <QDialog>
#include <QImage>

class QSoundEffect;

namespace tabulo {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // The logo and sound are read from the program's folder.
    explicit CAboutDlg(QWidget* parent = nullptr, const QString& folder = {});
    bool HasPicture() const { return !logo_.isNull(); }
    // How often the sound was started (every paint starts it).
    int SoundStarts() const { return soundStarts_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage logo_;
    QSoundEffect* sound_;
    int soundStarts_ = 0;
};

} // namespace tabulo
