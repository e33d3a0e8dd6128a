#pragma once

#include "kernel/TWorld.h"

class TColorPalette;
class TWCS;
class TWCSLibrary;

/**
 * The program's world: the Kernel world with the system colour palette as its first child (published as
 * `ColorPalette`) and the library of coordinate systems, made on first request. The program keeps it in the
 * global `World`; readers of exchange formats ask it for coordinate system 1 (S-JTSK) or 2 (Gauss-Krüger).
 *
 * Creating a world makes a fresh system palette (InitSystemColorPalette frees any earlier one, so a world made
 * before loses its palette: its `ColorPalette` then reads as none). The palette and the library are children and
 * die with the world unless someone else owns them too; a palette or library freed elsewhere is forgotten, never
 * answered.
 */
class TWCSWorld : public TWorld
{
public:
    QUORDA_ELEMENT_CLASS(TWCSWorld)

    /// Makes the system palette, keeps it as `ColorPalette`, then runs the Kernel world's construction.
    void Create() override;

    TColorPalette* GetColorPalette();
    /// Keeps the palette and adds it as a child (once); a palette set earlier stays a child.
    void SetColorPalette(TColorPalette* palette);

    /// The library of coordinate systems, created and added as a child on first call.
    TWCSLibrary* GetWCSLibrary();
    /// Frees the current library and keeps the given one, which becomes a child as well (null leaves the world
    /// without a library until the next GetWCSLibrary).
    void SetWCSLibrary(TWCSLibrary* library);
    /// The coordinate system with that identifier from the library; null for identifiers other than 1 and 2.
    TWCS* GetIDWCS(int id);

private:
    /// The field's element while it is still a child, else null (the field is cleared).
    template <class T> T* Held(T*& field) const;

    TColorPalette* m_colorPalette = nullptr;
    TWCSLibrary* m_wcsLibrary = nullptr;
};
