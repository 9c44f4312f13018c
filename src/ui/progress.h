// ui/progress.h
// The modeless progress dialog ("ProgressDlg") and the routines that write into it while the single thread
// works. Every routine pumps the message queue, so the windows stay painted and Cancel is served.
#pragma once

// Creates the progress dialog (placed at `position`, 0..8; other values leave it where the template puts
// it) and its progress bar over the frame 1007. Cancel asks message 28, unless `cancel_disabled`; it is
// disabled then and in an uninstallation.
void OpenProgressDialog(int position, bool cancel_disabled);

// Disables the Cancel button from here on: once the installation registers itself, a cancel would leave
// a registration without what it needs.
void DisableProgressCancel();

// Destroys the progress dialog if it exists and forgets its handles.
void CloseProgressDialog();

// Moves the bar to `percent` (0..100) when it exists, then pumps; returns what PumpMessages returned. A status
// line passed over is shown first: the items are done, and their last text is the one that stays.
bool SetProgressPercent(int percent);

// The same for a loop over many small items (the files of an extraction, say), then PollMessages: a position
// that comes within 100 ms of the bar's last move is passed over (the next one, the next step's or the next
// SetProgressPercent takes its place), since each move repaints the bar.
void SetItemProgressPercent(int percent);

// The status line (1011) to `text` as it stands, painted at once, then PollMessages. A text that comes within
// 100 ms of the last one shown is passed over (the next one, or the next step's, takes its place): the files
// of a product pass by far faster than anyone reads them, and each repaint costs more than a small file.
void SetProgressText(const char* text);

// Shows the status line and the bar position last passed over, if any: before a box or a wait, the dialog
// shows where the run is.
void CatchUpProgress();

// The same for what was passed over at least 100 ms ago, so that the dialog is never further behind than
// that: called between the pieces of an item that takes long, such as a large file.
void ShowDueProgress();

// Starts a step: its start time, message `message` as the status line, the bar at `percent`.
void SetProgressStep(int message, int percent);

// The start of the current step, for WaitMinimumStepTime.
void RecordStepStart();

// Keeps a step on the screen for at least `milliseconds` since its start, pumping messages meanwhile;
// nothing in AutomaticMode.
void WaitMinimumStepTime(int milliseconds);
