#pragma once

class QWidget;

namespace kb {

class PictureBox;

// Menu bar plus caption height, and the window border width, in pixels.
inline int gTitleHeight = 0;
inline int gBorderWidth = 0;
// True from the start until a first activation of the main window whose
// set-up succeeded.
inline bool gFirstActivation = false;

// The program's entry: one running copy per user, the main window, and the
// splash animations. Returns the program's exit code.
int Main(int argc, char** argv);

// Tells of a database or runtime error that a window event's handler raised
// and did not handle; the program goes on (the application's dispatch calls
// it inside its catch).
void ReportEventError();

// Waits at least `milliseconds` without letting window events run, and
// without keeping the processor busy.
void Delay(float milliseconds);

// The opening frame: rings from the centre outward, from `source` to
// `target`.
void SplashStrips(PictureBox& target, PictureBox& source);

// The tile animation in the centre of the main window's picture.
void SplashTiles();

} // namespace kb
