#pragma once

// From now on the clipboard and X11's selection answer other programs in pieces where they hold
// data that is TextInPieces. Nothing happens where there is no X11 display; a second call changes
// nothing.
void AnswerX11InPieces();
