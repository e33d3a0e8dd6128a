#pragma once

namespace kernel {

/**
 * Whether the values now being set come from a model file.
 *
 * A loader sets the stored properties of the elements it has created from a file. Such a file may come from
 * anywhere, so a setter whose work reaches outside the model (renaming or writing files, writing ini keys,
 * running or posting a script, starting a process, opening a connection) must only store its value while this
 * answers true; the action belongs to an explicit command later. The loaders open a ScopedModelLoad around their
 * reading and lift it with ScopedModelLoadPause while they pump the message queue, so handlers that run then act
 * as usual.
 *
 * The flag belongs to the calling thread (the model lives on the main thread).
 */
bool IsLoadingModel();

/** Marks the calling thread as loading a model for its lifetime; scopes nest. */
class ScopedModelLoad
{
public:
    ScopedModelLoad();
    ~ScopedModelLoad();
    ScopedModelLoad(const ScopedModelLoad&) = delete;
    ScopedModelLoad& operator=(const ScopedModelLoad&) = delete;
};

/** Lifts every open ScopedModelLoad of the calling thread for its lifetime (while a loader pumps messages). */
class ScopedModelLoadPause
{
public:
    ScopedModelLoadPause();
    ~ScopedModelLoadPause();
    ScopedModelLoadPause(const ScopedModelLoadPause&) = delete;
    ScopedModelLoadPause& operator=(const ScopedModelLoadPause&) = delete;

private:
    int m_depth;
};

} // namespace kernel
