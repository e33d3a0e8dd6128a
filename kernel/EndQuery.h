#pragma once

/// The message the main tool sends, before the program ends, to each element of the world: one that holds the
/// user's input unsaved (values typed and not written to their tables) asks about it, and marks the message
/// handled to keep the program running (Storno, or a save that failed). Apart from the shared codes of
/// TMevraMessage.h only because two libraries alone send and answer it.
inline constexpr int tm_QueryEnd = 160;
