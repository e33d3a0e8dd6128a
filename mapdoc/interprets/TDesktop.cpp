/*
 * Gives a new sheet its white background and manages the map space a desktop owns as a child,
 * along with a map sheet's saved text.
 */
#include "mapdoc/interprets/TDesktop.h"

#include "graphics/DrawingTools.h"
#include "kernel/PropInfo.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

namespace {

constexpr kernel::PropInfo kmapSheetProperties[] = {
    kernel::Property<&TmapSheet::GetSave, &TmapSheet::SetSave>("Save"),
};

constexpr kernel::PropInfo kDeskTopFileProperties[] = {
    kernel::Property<&TDeskTopFile::GetDeltaX, &TDeskTopFile::SetDeltaX>("DeltaX"),
    kernel::Property<&TDeskTopFile::GetDeltaY, &TDeskTopFile::SetDeltaY>("DeltaY"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDesktop, TDrawRectangle);
QUORDA_DEFINE_ELEMENT_CLASS(TMapSheetTemplate, TDesktop);
QUORDA_DEFINE_ELEMENT_CLASS(TmapSheet, TMapSheetTemplate, kmapSheetProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMapSheets, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TDeskTopFile, TFileElement, kDeskTopFileProperties);

void TDesktop::Create()
{
    TDrawRectangle::Create();
    SetBrushColor(graphics::clWhite);
}

TElement* TDesktop::GetMapSpace() const
{
    // The reference can outlast the space's place in the sheet, so an element that is no longer a
    // child counts as no map space.
    TElement* space = m_mapSpace.Get();
    return space && IndexOf(space) >= 0 ? space : nullptr;
}

void TDesktop::SetMapSpace(TElement* space)
{
    TElement* previous = GetMapSpace();
    // Setting the space already held must stop here, or it would be freed and then added again. A
    // null space just frees the previous one.
    if (previous == space)
        return;
    if (previous)
        FreeElement(previous);
    m_mapSpace = space;
    if (space)
        AddElement(space);
}

void TmapSheet::SetSave(const std::string& text)
{
    platform::Notify().Beep();
    m_save = text;
}

void SetMapSpace(TDesktop* desktop, TElement* space)
{
    if (desktop)
        desktop->SetMapSpace(space);
}
