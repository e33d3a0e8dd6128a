#pragma once

#include "kernel/Ref.h"
#include "linenet/TProtocolTool.h"
#include "linenet/TQTreeTopLin.h"

#include <cstdint>

class TLinesAbscEntity;
class TPolyLineElement;
class TPolyLineString;

/**
 * Cuts the segments of a segment list (the Input) longer than MaxOutputAbscLength into n + 1 parts of equal
 * length (n = trunc(length / maximum)), the division points rounded to multiples of RoundKoef when it is above 0.
 * With DivideLines every division point also cuts the line.
 */
class TDivideAbscs : public TProtocolTool
{
public:
    QUORDA_ELEMENT_CLASS(TDivideAbscs)
public:
    void DoIt() override;

    double GetMaxOutputAbscLength() const { return m_maxOutputAbscLength; }
    void SetMaxOutputAbscLength(double value) { m_maxOutputAbscLength = value; }
    double GetRoundKoef() const { return m_roundKoef; }
    void SetRoundKoef(double value) { m_roundKoef = value; }
    bool GetDivideLines() const { return m_divideLines; }
    void SetDivideLines(bool value) { m_divideLines = value; }

private:
    double m_maxOutputAbscLength = 0;
    double m_roundKoef = 0;
    bool m_divideLines = false;
};

/**
 * Writes the result of joining one new line (the Input, a segment list) into QTree: every changed line is cut
 * into pieces at its cut points, old lines first; each piece longer than MinLength is handed to the line's owners
 * by message 64 (sent, so the owners hold it before the line goes) and filed in QTree, shorter pieces are
 * dropped; a part lying on old segments hands those old lines to the owners instead (Angle 1 when they run the
 * other way). The cut line is then freed. An unchanged new line is filed as it is when longer than MinLength.
 * A failure shows "Chyba při ukládání linie č. " with the line number and the reason; a failing hand-over of an
 * old line shows "hopla!" and the writing goes on.
 */
class TSaveChangedLines : public TProtocolTool
{
public:
    QUORDA_ELEMENT_CLASS(TSaveChangedLines)
public:
    void DoIt() override;

    TPolyLineString* GetNewLines() const { return m_newLines.Get(); }
    void SetNewLines(TPolyLineString* lines) { m_newLines = lines; }
    TQTreeTopLin* GetQTree() const { return m_qTree.Get(); }
    void SetQTree(TQTreeTopLin* tree) { m_qTree = tree; }
    double GetMinLength() const { return m_minLength; }
    void SetMinLength(double value) { m_minLength = value; }
    bool GetSetLinesLabelPoint() const { return m_setLinesLabelPoint; }
    void SetSetLinesLabelPoint(bool value) { m_setLinesLabelPoint = value; }

private:
    /// Whether a segment of the group [a, b] is new, a cut or on an old segment.
    static bool GroupChanged(const TLinesAbscEntity& list, int a, int b);
    static int PieceCount(const TLinesAbscEntity& list, int a, int b);
    /// Hands the pieces of the group [a, b] of `line` to its owners and files them.
    void WritePieces(TLinesAbscEntity& list, int a, int b, TPolyLineElement& line, TQTreeTopLin& tree);
    /// A copy of the line's vertices from .. to with its published properties, or null when not longer than
    /// MinLength.
    TPolyLineElement* MakePiece(TPolyLineElement& line, int from, int to) const;

    kernel::Ref<TPolyLineString> m_newLines;
    kernel::Ref<TQTreeTopLin> m_qTree;
    double m_minLength = 0;
    bool m_setLinesLabelPoint = false;
};

/**
 * A driver of the whole joining over the lines below the Input, for tests: each line not yet processed is copied
 * (its properties and duplicates of its vertices) into the list "Nové linie" added to the Input, the copy is
 * compared with the lines saved before it (snap distance 5) and saved (MinLength 5) into the driver's line tree.
 * The list then holds the cleaned network; the original lines stay as they were.
 */
class TestLinJoiner : public TCreateQTreeTopLin
{
public:
    QUORDA_ELEMENT_CLASS(TestLinJoiner)
public:
    void DoIt() override;
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;

    TPolyLineString* GetNewLinesList() const { return m_newLines.Get(); }

private:
    kernel::Ref<TPolyLineString> m_newLines;
};

namespace linenet {

/// Divides the position's segment at the point and inserts the new part after it; answers the new part.
TTopLinAbscissa* DivideAndInsert(TLinesAbscEntity& list, int position, double x, double y);

} // namespace linenet
