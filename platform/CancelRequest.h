#pragma once

/**
 * The program's request to stop the work in progress: set by the user (Escape in a window that offers a cancel,
 * Ctrl+C in a headless run) and read by long work at points where it can stop cleanly (script runs check it
 * from their instruction hook). One flag for the process, safe to set from a signal handler or any thread.
 */
namespace platform {

/// Asks the work in progress to stop.
void RequestCancel() noexcept;

/// Whether a stop was asked for since the last ClearCancelRequest.
bool CancelRequested() noexcept;

/// Forgets a request; the work that honours it clears it when it begins.
void ClearCancelRequest() noexcept;

/// Makes SIGINT set the request instead of ending the process (headless runs call it once at start).
void CancelOnInterrupt();

/**
 * Work that runs long on the main thread without pumping (a script's loop) would keep the user's Escape from ever
 * arriving. The window layer installs a poll that lets the pending window events in, an Escape among them
 * becoming the request; work calls PollCancelRequest where it checks the request. Install from the main thread
 * before other threads start; null removes it.
 */
using UserInputPoll = void (*)();
void SetUserInputPoll(UserInputPoll poll);

/// How often at most the poll runs.
inline constexpr int kUserInputPollMilliseconds = 100;

/// On the thread that installed the poll, runs it when kUserInputPollMilliseconds have passed since it last ran
/// (never inside itself; whatever it throws is dropped); then answers CancelRequested().
bool PollCancelRequest() noexcept;

} // namespace platform
