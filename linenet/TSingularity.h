#pragma once

#include "graphics/TRectEntity.h"

#include <cstdint>

class TPolyLineElement;

/**
 * A mark on one vertex of a line (a sharp break found by a check, for example) that stays on the same vertex when
 * the line is divided. The singularity holds its line as a child, so it is one of the line's owners and hears the
 * line's division (message 64): the new piece is the beginning of the line up to its last vertex k, so a mark
 * before k moves to the piece with its index, and a mark at or after k stays and counts from k.
 *
 * The creator sets the extent (the checks make it a square of ±1 around the point). A line freed elsewhere leaves
 * the singularity without a line.
 */
class TSingularity : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TSingularity)
public:
    double GetY() const { return m_y; }
    void SetY(double y) { m_y = y; }
    double GetX() const { return m_x; }
    void SetX(double x) { m_x = x; }
    TPolyLineElement* GetLine() const { return m_line; }
    /// Replaces the held line: the old one is freed or detached by the owner rules, the new one becomes a child.
    void SetLine(TPolyLineElement* line);
    double GetAngle() const { return m_angle; }
    void SetAngle(double angle) { m_angle = angle; }
    std::int32_t GetCoordIndex() const { return m_coordIndex; }
    void SetCoordIndex(std::int32_t index) { m_coordIndex = index; }

    // --- Virtual slot added by the singularity ---
    virtual void on_tm_DivideGeometry(TMevraMessage*& msg, bool& handled);

    // --- Overrides ---
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    void RemoveElement(TElement* element) override;

private:
    double m_y = 0;
    double m_x = 0;
    TPolyLineElement* m_line = nullptr;
    double m_angle = 0;
    std::int32_t m_coordIndex = 0;
};
