#pragma once

#include "kernel/TTool.h"

/**
 * Answers, for one line geometry of the parcel line layer (`Input`), whether it lies inside one parcel group
 * (`Result` true) or separates parcel groups or cadastral areas (false). The group builders keep the lines that
 * answer false as group boundaries.
 *
 * The line's sides are the parcel parts above the areas built on it, in the line's owner order: a hole stands for
 * the area that holds it. Two parts of the same cadastral area and the same group answer true, two other parts
 * false; a part on one side only (the outer edge of the parcel map) false; no part at all true. With `UseParZar`
 * a part that does not count (`ParZar` false) is taken as absent. Anything but a line answers true.
 */
class THraniceSKPTestTool : public TBooleanTool
{
public:
    QUORDA_ELEMENT_CLASS(THraniceSKPTestTool)
public:
    bool GetUseParZar() const { return m_useParZar; }
    void SetUseParZar(bool value) { m_useParZar = value; }

    void DoIt() override;

private:
    bool m_useParZar = false;
};
