/*
 * Gives the connector-mark editors level lookup, a search by position and a symbol library for
 * drawing. The library is a child of the editor; ReloadSymbols replaces it through LoadSymbols,
 * and PaintMark draws with whatever that left, which may be nothing.
 */
#include "editing/ConnectorMarkSupport.h"

#include "device/TDevice.h"
#include "editing/LevelTree.h"
#include "editing/TGraphicEditor.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TTool.h"
#include "outside/symbol/SymbolSettings.h"
#include "outside/symbol/TDunelSymbols.h"
#include "platform/Paths.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <filesystem>

namespace editing::connector_marks {

TEntity* FindLevelOrNone(TGraphicEditor& editor, const std::string& expression)
{
    return expression.empty() ? nullptr : editor.FindLevel(expression);
}

TElement* FindAt(TRectEntityQTree* tree, double x, double y, double tolerance,
                 const std::function<bool(TElement&)>& accept)
{
    return tree ? FirstHit(*tree, x, y, tolerance, accept) : nullptr;
}

std::string UnreadableLibraryText(const std::string& path)
{
    return "Knihovnu značek " + path + " nelze přečíst, značky sluček se nekreslí";
}

TDunelSymbols* LoadSymbols(TEntity& editor, TDevice* device, std::string& reportedPath)
{
    const std::string& folder = symbol::PathOfLibraries();
    if (folder.empty())
        return nullptr;
    // The name is matched without regard to case, so "FONTY.TXT" is found on a case-sensitive file
    // system too.
    const auto found = platform::FindCaseInsensitive((std::filesystem::path(folder) / "Fonty.txt").string());
    if (!found)
        return nullptr;
    auto* symbols = kernel::NewElement<TDunelSymbols>();
    // The library's own reports (a skipped line) go to the protocol through the editor.
    editor.AddElement(symbols);
    if (!symbols->LoadFromFile(*found))
    {
        // The library already belongs to the editor at this point, so it must be freed through it.
        editor.FreeElement(symbols);
        // Repeated failures on the same path stay quiet; a different unreadable file is reported
        // again.
        if (reportedPath != *found)
            editor.PostTextMsg(tm_Protocol, UnreadableLibraryText(*found));
        reportedPath = *found;
        return nullptr;
    }
    symbols->SetDevice(device);
    return symbols;
}

void ReloadSymbols(TEntity& editor, kernel::Ref<TDunelSymbols>& field, TDevice* device, std::string& reportedPath)
{
    // A library that is no longer the editor's child is not freed here. If loading fails, the
    // field ends up null and the marks are not drawn.
    if (TDunelSymbols* old = field.Get(); old && editor.IndexOf(old) >= 0)
        editor.FreeElement(old);
    field = LoadSymbols(editor, device, reportedPath);
}

void PaintMark(TDunelSymbols* symbols, double x, double y, double angle, int code, graphics::Color color,
               graphics::PenMode mode)
{
    if (symbols)
        symbols->PaintSymbol(x, y, angle, code, color, mode);
}

} // namespace editing::connector_marks
