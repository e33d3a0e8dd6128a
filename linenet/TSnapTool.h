#pragma once

#include "kernel/TTool.h"

#include <cstdint>

/// What a snapping run ended with.
enum TSnapStatus : std::int32_t
{
    snap_None = 0,
    snap_Vertex = 1,
    snap_Body = 2,
};

/**
 * The interface of any snapping: a position (X, Y) and a snap distance in, and after DoIt whether a candidate was
 * taken (`Snapped`), the snapped position (`SnapX`, `SnapY`) and how it was snapped (`SnapStatus`) out. The
 * implementations decide what the candidates are.
 */
class TSnapTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSnapTool)
public:
    std::int32_t GetSnapStatus() const { return m_snapStatus; }
    void SetSnapStatus(std::int32_t value) { m_snapStatus = value; }
    bool GetSnapped() const { return m_snapped; }
    void SetSnapped(bool value) { m_snapped = value; }
    double GetX() const { return m_x; }
    void SetX(double value) { m_x = value; }
    double GetSnapX() const { return m_snapX; }
    void SetSnapX(double value) { m_snapX = value; }
    double GetSnapY() const { return m_snapY; }
    void SetSnapY(double value) { m_snapY = value; }
    double GetSnapDistance() const { return m_snapDistance; }
    void SetSnapDistance(double value) { m_snapDistance = value; }
    double GetY() const { return m_y; }
    void SetY(double value) { m_y = value; }

    /// One run at (x, y): sets the position, runs DoIt and answers `Snapped`.
    bool SnapAt(double x, double y);

protected:
    /// The distance of the best candidate found so far in a run.
    double m_bestDistance = 0;

private:
    std::int32_t m_snapStatus = snap_None;
    bool m_snapped = false;
    double m_x = 0;
    double m_snapX = 0;
    double m_snapY = 0;
    double m_snapDistance = 0;
    double m_y = 0;
};
