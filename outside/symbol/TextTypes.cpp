/*
 * Keeps one default code page for the whole program and checks at compile time that the name
 * tables have the expected lengths.
 */
#include "outside/symbol/TextTypes.h"

static_assert(sizeof(kCodePageIds) / sizeof(kCodePageIds[0]) == 4);
static_assert(sizeof(kTextAtribFlagIds) / sizeof(kTextAtribFlagIds[0]) == 8);

namespace {
TCodePage g_defaultCodePage = TCodePage::cpWin1250;
} // namespace

TCodePage symbol::DefaultCodePage()
{
    return g_defaultCodePage;
}

void symbol::SetDefaultCodePage(TCodePage codePage)
{
    g_defaultCodePage = codePage;
}
