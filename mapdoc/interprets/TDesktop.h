#pragma once

#include "graphics/TDrawRectangle.h"
#include "kernel/Ref.h"
#include "kernel/TFileElement.h"
#include "kernel/TOwnerEntity.h"

#include <string>

/**
 * A drawing sheet: its extent is the sheet in sheet units (metres of paper), its pen and brush those of the
 * sheet's frame and background (white), its children what one printed page shows: frames, texts, pictures,
 * legends and views. It keeps the map space the sheet shows as an owned child (`SetMapSpace`).
 */
class TDesktop : public TDrawRectangle
{
public:
    QUORDA_ELEMENT_CLASS(TDesktop)

    void Create() override;

    TElement* GetMapSpace() const;
    /// Frees the map space held before and adds `space` as a child.
    void SetMapSpace(TElement* space);

private:
    kernel::Ref<TElement> m_mapSpace; ///< a child of the desktop
};

/** A desktop built from a template file. */
class TMapSheetTemplate : public TDesktop
{
public:
    QUORDA_ELEMENT_CLASS(TMapSheetTemplate)
};

/** A map sheet. Writing `Save` sounds the default beep and keeps the text. */
class TmapSheet : public TMapSheetTemplate
{
public:
    QUORDA_ELEMENT_CLASS(TmapSheet)

    const std::string& GetSave() const { return m_save; }
    void SetSave(const std::string& text);

private:
    std::string m_save;
};

/** A plain container of map sheets. */
class TMapSheets : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TMapSheets)
};

/**
 * Another template file referred to inside a template, placed `DeltaX`, `DeltaY` sheet units from the template's
 * origin.
 */
class TDeskTopFile : public TFileElement
{
public:
    QUORDA_ELEMENT_CLASS(TDeskTopFile)

    double GetDeltaX() const { return m_deltaX; }
    void SetDeltaX(double delta) { m_deltaX = delta; }
    double GetDeltaY() const { return m_deltaY; }
    void SetDeltaY(double delta) { m_deltaY = delta; }

private:
    double m_deltaX = 0.0;
    double m_deltaY = 0.0;
};

/// `desktop`'s SetMapSpace; nothing for no desktop.
void SetMapSpace(TDesktop* desktop, TElement* space);
