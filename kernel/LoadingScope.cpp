#include "kernel/LoadingScope.h"

namespace kernel {

namespace {

// Initial-exec: the library is linked, never opened late, and the flag is asked per element created.
__attribute__((tls_model("initial-exec"))) constinit thread_local int t_loadDepth = 0;

} // namespace

bool IsLoadingModel()
{
    return t_loadDepth > 0;
}

ScopedModelLoad::ScopedModelLoad()
{
    ++t_loadDepth;
}

ScopedModelLoad::~ScopedModelLoad()
{
    --t_loadDepth;
}

ScopedModelLoadPause::ScopedModelLoadPause() : m_depth(t_loadDepth)
{
    t_loadDepth = 0;
}

ScopedModelLoadPause::~ScopedModelLoadPause()
{
    t_loadDepth = m_depth;
}

} // namespace kernel
