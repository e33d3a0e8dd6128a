#pragma once

#include "kernel/TTool.h"

#include <string>

class TQTree;

/**
 * Builds a rectangle-entity quad tree over the children of the input entity. The output is the tree (a new
 * TRectEntityQTree named "REQT" when none is set; the tool does not own it). Children whose extent is not valid
 * are skipped; the root grows as needed. Progress is shown but not ended here.
 */
class TAddEntityToQTree : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TAddEntityToQTree)

    void DoIt() override;
};

/**
 * Finds the element at a point in a rectangle-entity quad tree: only the leaf holding the point (the left and
 * bottom cell edges excluded) is searched, and its first element hit within the tolerance is the output (nil when
 * none). Only children whose extent, as filed, grown by the tolerance holds the point are hit-tested: no hit test
 * accepts a point farther from its element. The tool is re-entrant safe: while busy it does nothing.
 */
class TFindRectEntityInQTreeByXY : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFindRectEntityInQTreeByXY)

    void DoIt() override;

    double GetX() const { return m_x; }
    void SetX(double v) { m_x = v; }
    double GetY() const { return m_y; }
    void SetY(double v) { m_y = v; }
    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }

private:
    double m_x = 0;
    double m_y = 0;
    double m_tolerance = 0;
};

/**
 * Appends a text picture of the tree to the file (created when missing): a line of 51 asterisks, then per cell
 * "count =" (leaf) or "count >" (inner cell) with the corner in scientific form and the side, each map object of
 * a leaf as "SpaceID > BlockDir". A write failure shows "Chyba při zápisu do souboru " + the file name.
 */
void VypisQTree(const std::string& fileName, TQTree* tree);
