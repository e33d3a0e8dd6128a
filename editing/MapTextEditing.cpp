#include "editing/MapTextEditing.h"

#include "device/TMevraShiftEvent.h"
#include "graphics/TRectEntity.h"
#include "space/TQTree.h"

namespace editing {

namespace {

/// The root of the quad tree a cell belongs to.
TQTree* RootOf(TQTree* cell)
{
    while (cell)
    {
        TQTree* parent = nullptr;
        int index = 0;
        cell->GetPaterAndSelfIndex(parent, index);
        if (!parent)
            return cell;
        cell = parent;
    }
    return nullptr;
}

} // namespace

std::uint8_t ShiftOf(const TMevraMessage* msg)
{
    auto* shift = dynamic_cast<const TMevraShiftEvent*>(msg);
    return shift ? shift->GetShift() : 0;
}

void TakeOutOfLevelAndTree(TElement& element, TEntity* level, TRectEntityQTree* tree)
{
    for (TEntity* owner : kernel::OwnersOf(element))
    {
        if (!owner)
            continue;
        auto* cell = dynamic_cast<TQTree*>(owner);
        const bool ours = owner == level || (cell && tree && RootOf(cell) == tree);
        if (ours && owner->IndexOf(&element) >= 0)
            owner->RemoveElement(&element);
    }
}

void PutIntoLevelAndTree(TElement& element, TEntity* level, TRectEntityQTree* tree)
{
    if (level && level->IndexOf(&element) < 0)
    {
        if (auto* rectLevel = dynamic_cast<TRectEntity*>(level))
            rectLevel->AddAndUpdateRect(&element);
        else
            level->AddElement(&element);
    }
    if (tree)
        tree->Extend(&element);
}

} // namespace editing
