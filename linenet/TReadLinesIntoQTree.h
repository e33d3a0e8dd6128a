#pragma once

#include "linenet/TProchazecObjektu.h"

class TPolyLineElement;
class TRectEntity;
class TSpaceLineBegEndCell;

/**
 * Files every line below the Input, once, under both of its ends into a new end-point cell tree named "QTREE"
 * whose extent is that of parameter 0 (when the tool has parameters) or of the Input; the tree becomes the Output
 * and is held by the tool as a child (it goes with the tool unless the caller adds it to an owner of its own).
 * A source that is no rectangle entity with a valid extent leaves everything as it was, Output included. A walk
 * that breaks off is said in a box with the count of lines filed, answers Error 1 and leaves no tree: the tree
 * built so far goes and the Output is nil.
 */
class TReadLinesIntoQTree : public TProchazecLiniiGauge
{
public:
    QUORDA_ELEMENT_CLASS(TReadLinesIntoQTree)
public:
    void DoIt() override;
    void Process(TElement* element) override;

private:
    TSpaceLineBegEndCell* m_cell = nullptr;
};

/**
 * The end-point reader over the lines of the container class's elements (each one's first TPolyLineString child).
 * Its tree is named "QTREE " + the container class's name and is added as a child to the extent source; a walk
 * that breaks off takes it out again, says so and answers Error 1, as the reader above.
 */
class TReadLinesIntoQTreeDleTridy : public TProchazecLiniiDleTridy
{
public:
    QUORDA_ELEMENT_CLASS(TReadLinesIntoQTreeDleTridy)
public:
    void DoIt() override;
    void Process(TElement* element) override;

private:
    TSpaceLineBegEndCell* m_cell = nullptr;
};

namespace linenet {

/// The end-point cell tree's extent source of a reader: parameter 0 when the tool has parameters, else the Input;
/// null when that is no rectangle entity.
TRectEntity* ExtentSource(TTool& tool);

/// A new, unowned end-point cell tree with the name and the source's extent.
TSpaceLineBegEndCell* NewEndPointTree(const std::string& name, const TRectEntity& source);

/// Files the line under both ends unless it is marked processed, then marks it; answers whether it filed.
bool FileBothEnds(TSpaceLineBegEndCell& tree, TPolyLineElement& line);

} // namespace linenet
