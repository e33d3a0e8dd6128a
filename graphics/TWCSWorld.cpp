#include "graphics/TWCSWorld.h"

#include "graphics/TColorPalette.h"
#include "graphics/TWCS.h"
#include "kernel/PropInfo.h"

namespace {

constexpr kernel::PropInfo kWCSWorldProperties[] = {
    kernel::Property<&TWCSWorld::GetColorPalette, &TWCSWorld::SetColorPalette>("ColorPalette"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TWCSWorld, TWorld, kWCSWorldProperties);

void TWCSWorld::Create()
{
    // The palette comes before the Kernel world's children, so it is the first child.
    InitSystemColorPalette();
    SetColorPalette(SystemColorPalette);
    TWorld::Create();
}

template <class T> T* TWCSWorld::Held(T*& field) const
{
    if (field && IndexOf(field) < 0)
        field = nullptr;
    return field;
}

TColorPalette* TWCSWorld::GetColorPalette()
{
    return Held(m_colorPalette);
}

void TWCSWorld::SetColorPalette(TColorPalette* palette)
{
    m_colorPalette = palette;
    if (palette && IndexOf(palette) < 0)
        AddElement(palette);
}

TWCSLibrary* TWCSWorld::GetWCSLibrary()
{
    if (!Held(m_wcsLibrary))
    {
        m_wcsLibrary = kernel::NewElement<TWCSLibrary>();
        AddElement(m_wcsLibrary);
    }
    return m_wcsLibrary;
}

void TWCSWorld::SetWCSLibrary(TWCSLibrary* library)
{
    TWCSLibrary* current = Held(m_wcsLibrary);
    if (current == library)
        return;
    m_wcsLibrary = nullptr;
    if (current)
        FreeElement(current);
    // Kept as a child, so the world knows when it dies and frees it when no one else holds it.
    m_wcsLibrary = library;
    if (library && IndexOf(library) < 0)
        AddElement(library);
}

TWCS* TWCSWorld::GetIDWCS(int id)
{
    return GetWCSLibrary()->GetWCSID(id);
}
