#pragma once

#include "kernel/Ref.h"
#include "kernel/TElement.h"
#include "kernel/TTool.h"
#include "linenet/TProtocolTool.h"

class TElement;
class TLinesAbscEntity;
class TPolyLineElement;
class TQTreeTopLin;
class TQTreeTopLinAbsc;

/** Input a line; Output a new segment list of it, one segment per pair of consecutive vertices (unowned). */
class TCreateLinesAbscEntity : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreateLinesAbscEntity)
public:
    void DoIt() override;
};

/**
 * Input a segment list; Output a new segment tree (unowned) of all its segments, whose root is the power-of-two
 * square over the first line's extent (grown to any segment outside it). The segments are filed in leaves of 32
 * so that the look-ups of TAddLinesIntoLinesAbscEntity do not scan the whole line.
 */
class TCreateLinQTreeAbsc : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreateLinQTreeAbsc)
public:
    void DoIt() override;
};

/**
 * Appends to LinesAbsc the segments of the lines of the Input (a TQTreeTopLin) that come within Tolerance of a
 * segment of QTreeAbsc: the lines filed where the segment tree's root square (grown by Tolerance) lies, each line
 * once, in the order the tree gives them, skipping lines the list already holds and, with
 * CompareOnlyDifferentSource, lines whose map object comes from the object register RefContainer. Output := the
 * list (none when a setting is missing).
 */
class TAddLinesIntoLinesAbscEntity : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TAddLinesIntoLinesAbscEntity)
public:
    void DoIt() override;

    TLinesAbscEntity* GetLinesAbsc() const { return m_linesAbsc.Get(); }
    void SetLinesAbsc(TLinesAbscEntity* list) { m_linesAbsc = list; }
    TQTreeTopLinAbsc* GetQTreeAbsc() const { return m_qTreeAbsc.Get(); }
    void SetQTreeAbsc(TQTreeTopLinAbsc* tree) { m_qTreeAbsc = tree; }
    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double value) { m_tolerance = value; }
    bool GetCompareOnlyDifferentSource() const { return m_compareOnlyDifferentSource; }
    void SetCompareOnlyDifferentSource(bool value) { m_compareOnlyDifferentSource = value; }
    TElement* GetRefContainer() const { return m_refContainer.Get(); }
    void SetRefContainer(TElement* element) { m_refContainer = element; }

private:
    kernel::Ref<TLinesAbscEntity> m_linesAbsc;
    kernel::Ref<TQTreeTopLinAbsc> m_qTreeAbsc;
    double m_tolerance = 0;
    bool m_compareOnlyDifferentSource = false;
    kernel::Ref<TElement> m_refContainer;
};

/**
 * Removes the new line's segments whose vertices are equal, or, with SnapDistance > 0, lie within SnapDistance
 * of each other (DeleteAbsc: the segment's first vertex leaves the line).
 */
class TDeleteZeroAbscInFirstLine : public TProtocolTool
{
public:
    QUORDA_ELEMENT_CLASS(TDeleteZeroAbscInFirstLine)
public:
    void DoIt() override;

    double GetSnapDistance() const { return m_snapDistance; }
    void SetSnapDistance(double value) { m_snapDistance = value; }

private:
    double m_snapDistance = 0;
};

namespace linenet {

/**
 * The segment list of the new line followed by the segments of the lines of `tree` within `tolerance` of it
 * (TCreateLinesAbscEntity, a segment tree of the line by TCreateLinQTreeAbsc, TAddLinesIntoLinesAbscEntity);
 * owned by the caller.
 */
kernel::ElementPtr<TLinesAbscEntity> NearSegmentList(TPolyLineElement& line, TQTreeTopLin& tree, double tolerance,
                                                     bool compareOnlyDifferentSource = false,
                                                     TElement* refContainer = nullptr);

/// TDeleteZeroAbscInFirstLine's work on the list, without a tool.
void DeleteZeroSegments(TLinesAbscEntity& list, double snapDistance);

/// The object register of the line's registered map object (its owner of class TRegisteredGeometryElement);
/// null when it has none.
TElement* ObjectRegisterOf(const TPolyLineElement& line);

} // namespace linenet
