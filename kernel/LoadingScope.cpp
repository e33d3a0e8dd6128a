#include "kernel/LoadingScope.h"

namespace kernel {

namespace {

thread_local int t_loadDepth = 0;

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
