#include "editing/ConnectorMarkSupport.h"

#include "device/TDevice.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TTool.h"
#include "outside/symbol/SymbolSettings.h"
#include "outside/symbol/TDunelSymbols.h"
#include "platform/Paths.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <filesystem>
#include <vector>

namespace editing::connector_marks {

void DropTree(TEntity& editor, kernel::Ref<TRectEntityQTree>& field)
{
    if (TRectEntityQTree* tree = field.Get(); tree && editor.IndexOf(tree) >= 0)
        editor.FreeElement(tree);
    field.Reset();
}

TRectEntityQTree* BuildTree(TEntity& editor, TEntity& level, const char* name)
{
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    tree->SetName(name);
    std::vector<TElement*> elements;
    for (int i = 0; i < level.ElementsCount(); ++i)
        if (TElement* child = level.Get(i); child && child->Is<TRectEntity>())
            elements.push_back(child);
    tree->ExtendAll(elements);
    editor.AddElement(tree);
    return tree;
}

TElement* FindAt(TRectEntityQTree* tree, double x, double y, double tolerance,
                 const std::function<bool(TElement&)>& accept)
{
    if (!tree)
        return nullptr;
    TElement* found = nullptr;
    tree->ForEachOverRectangle(x - tolerance, y - tolerance, x + tolerance, y + tolerance, [&](TElement* element) {
        auto* rect = dynamic_cast<TRectEntity*>(element);
        if (!rect || (accept && !accept(*rect)) || !rect->IsHitByXY(x, y, tolerance))
            return true;
        found = element;
        return false;
    });
    return found;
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
    const auto found = platform::FindCaseInsensitive((std::filesystem::path(folder) / "Fonty.txt").string());
    if (!found)
        return nullptr;
    auto* symbols = kernel::NewElement<TDunelSymbols>();
    // The library's own reports (a skipped line) go to the protocol through the editor.
    editor.AddElement(symbols);
    if (!symbols->LoadFromFile(*found))
    {
        editor.FreeElement(symbols);
        if (reportedPath != *found)
            editor.PostTextMsg(tm_Protocol, UnreadableLibraryText(*found));
        reportedPath = *found;
        return nullptr;
    }
    symbols->SetDevice(device);
    return symbols;
}

void PaintMark(TDunelSymbols* symbols, double x, double y, double angle, int code, graphics::Color color,
               graphics::PenMode mode)
{
    if (symbols)
        symbols->PaintSymbol(x, y, angle, code, color, mode);
}

} // namespace editing::connector_marks
