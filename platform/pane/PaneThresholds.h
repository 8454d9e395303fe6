#pragma once

#include <QtGlobal>

// The sizes at which the pane changes how it handles a text, in code units. Two pairs share a
// value today, but each constant stands for a decision of its own and may change alone.
namespace PaneThresholds {

// A text longer than this goes into the document in stages from the event loop (PaneFiller)
// rather than at once: inserted whole, it would hold the window for longer than a repaint.
constexpr qsizetype StagedInsert = 64 * 1024;

// An edit that leaves at most this much of the text, and removes or inserts more than this (or
// replaces a text still filling), starts a version of the text of its own (PaneHistory): Qt's
// own undo would take it back block by block, as slowly as the edit was large, while showing
// the version before it again is quick.
constexpr qsizetype LittleLeft = 64 * 1024;

// From this size on, what Qt does to a text in one go (an edit or a copy of a large selection,
// its own undo and redo) takes long enough to show the busy cursor.
constexpr qsizetype BusyLength = 256 * 1024;

// A part of the document longer than this is read in pieces from the event loop (PaneReader)
// when a copy or a conversion takes it, so that the window goes on at once; a shorter one is
// read whole at once, which is quicker than the pieces' bookkeeping.
constexpr qsizetype PiecewiseRead = 256 * 1024;

} // namespace PaneThresholds
