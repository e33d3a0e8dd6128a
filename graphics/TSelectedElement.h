#pragma once

#include "graphics/TRectEntity.h"
#include "kernel/Ref.h"

#include <string>

/**
 * The marker of a selected element: a rectangle entity whose extent the drawing code frames, referring to the
 * element it marks without owning it. The reference is a checked one (kernel::Ref), so a marker whose
 * element has been freed reads no element (and an empty SelectName) instead of touching freed memory.
 */
class TSelectedElement : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TSelectedElement)

    /// The marked element; null when none was given or it has been freed since.
    TElement* GetSelected() const;
    /// Marks `element` (null: none). Neither owned nor added as a child.
    void SetSelected(TElement* element);

    /// The marked element's name; empty when there is none or reading it fails.
    std::string GetSelName() const;

private:
    kernel::Ref<TElement> m_selected;
};
