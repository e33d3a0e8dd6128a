#include "outside/symbol/SymbolSettings.h"

namespace {
std::string g_pathOfLibraries;
bool g_strictRects = false;
} // namespace

const std::string& symbol::PathOfLibraries()
{
    return g_pathOfLibraries;
}

void symbol::SetPathOfLibraries(const std::string& path)
{
    g_pathOfLibraries = path;
}

bool symbol::StrictRects()
{
    return g_strictRects;
}

void symbol::SetStrictRects(bool strict)
{
    g_strictRects = strict;
}
