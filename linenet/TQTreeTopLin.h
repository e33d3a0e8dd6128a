#pragma once

#include "linenet/TProchazecObjektu.h"
#include "space/TQTree.h"

/**
 * The quad tree of whole lines for the line joining (leaves split above 128 lines). A line divided while in the
 * tree leaves the tree as it is: the joining files the pieces itself.
 */
class TQTreeTopLin : public TRectEntityQTree
{
public:
    QUORDA_ELEMENT_CLASS(TQTreeTopLin)
public:
    int MaxCountInCell() const override;
    void on_tm_DivideGeometry(TMevraMessage*& msg, bool& handled) override;
};

/**
 * The quad tree of segments (TTopLinAbscissa; leaves split above 32): a segment is filed under its box and counts
 * as over a rectangle when its box touches it. Divisions leave the tree as it is.
 */
class TQTreeTopLinAbsc : public TQTree
{
public:
    QUORDA_ELEMENT_CLASS(TQTreeTopLinAbsc)
public:
    int MaxCountInCell() const override;
    bool GiveElementRectangle(const TElement* element, double& x1, double& y1, double& x2, double& y2) const override;
    bool ElementIsOverRectangle(TElement* element, double x1, double y1, double x2, double y2) const override;
    void on_tm_DivideGeometry(TMevraMessage*& msg, bool& handled) override;
};

/**
 * Files every line below the Input once in a new TQTreeTopLin. The tree is added to the container (parameter 0
 * when the tool has parameters, else the Input; nothing happens when that is no entity), with the extent update
 * when the container is a rectangle entity; its root is the power-of-two square over the Input's extent when the
 * Input is a rectangle entity. The walk does not enter the tree it builds. A failure shows "Chyba při vytváření
 * QTree pro linie: " and the reason. The tool sets no Output; GetQTree answers the tree of the last run.
 */
class TCreateQTreeTopLin : public TProchazecLiniiGauge
{
public:
    QUORDA_ELEMENT_CLASS(TCreateQTreeTopLin)
public:
    void DoIt() override;
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;

    TQTreeTopLin* GetQTree() const { return m_tree.Get(); }

protected:
    kernel::Ref<TQTreeTopLin> m_tree;
    kernel::Ref<TEntity> m_container;
};

/**
 * Builds a TQTreeTopLinAbsc of one segment per pair of consecutive vertices of every line below the Input (or
 * parameter 0). Nothing else needs it; it makes the tree usable: the root covers the Input's extent and grows for
 * any segment outside, and the tree is the tool's Output, held as the tool's child (it goes with the tool unless
 * the caller takes it).
 */
class TCreateQTreeTopLinAbsc : public TProchazecLiniiGauge
{
public:
    QUORDA_ELEMENT_CLASS(TCreateQTreeTopLinAbsc)
public:
    void DoIt() override;
    void Process(TElement* element) override;

private:
    TQTreeTopLinAbsc* m_tree = nullptr;
};
