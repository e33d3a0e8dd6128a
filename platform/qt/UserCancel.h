#pragma once

class QWidget;

namespace platform_qt {

/// Makes Escape in the window (or in any of its controls that does not use the key itself) ask the work in
/// progress to stop (platform::RequestCancel) instead of whatever the window did with it (a dialog closed).
void OfferCancel(QWidget* window);

/**
 * The poll that lets the user's Escape reach long work running on the GUI thread (platform::PollCancelRequest):
 * it hands the pending window events over once, so the windows repaint, while a gate holds back everything that
 * could start other work in the middle of it. An Escape pressed in any window of the program becomes the cancel
 * request; other keys, mouse input and close requests are dropped, as a busy program drops them; timers and the
 * platform queue's posted messages wait until the work is done.
 */
void InstallUserInputPoll();

/// Runs the poll once, at once (what the installed poll does when its time has come).
void PollUserInput();

} // namespace platform_qt
