#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "space/TPolyElement.h"

#include <string>

/**
 * Moves the end points of master lines onto the other master lines, optionally the sharp breaks of master lines
 * too, and then the end points of slave lines onto the master lines (slave lines never snap to each other). Every
 * moved point leaves its former position as a vertex of a result polyline ("ResMaster", "ResSing", "ResSlave"), so
 * the operator can review what changed; the results and the list of breaks stay with the tool until its next run.
 *
 * A master line shorter than twice `MasterSnapDistance` may not snap one end onto a line that begins or ends
 * exactly at its other end: the short line would collapse onto its neighbour. With `SnapInAngle` an end snaps
 * preferably along the direction its line runs out; a slave end that finds nothing so is tried once by distance.
 * `JoinMasterLines` is kept for the scripts and has no effect.
 */
class TJoinLHCLines : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TJoinLHCLines)
public:
    TEntity* GetMasterLines() const { return m_masterLines.Get(); }
    void SetMasterLines(TEntity* lines) { m_masterLines = lines; }
    TEntity* GetSlaveLines() const { return m_slaveLines.Get(); }
    void SetSlaveLines(TEntity* lines) { m_slaveLines = lines; }
    double GetMasterSnapDistance() const { return m_masterSnapDistance; }
    void SetMasterSnapDistance(double value) { m_masterSnapDistance = value; }
    double GetSlaveSnapDistance() const { return m_slaveSnapDistance; }
    void SetSlaveSnapDistance(double value) { m_slaveSnapDistance = value; }
    bool GetSnapInAngle() const { return m_snapInAngle; }
    void SetSnapInAngle(bool value) { m_snapInAngle = value; }
    double GetAngleTolerance() const { return m_angleTolerance; }
    void SetAngleTolerance(double value) { m_angleTolerance = value; }
    bool GetSingularities() const { return m_singularities; }
    void SetSingularities(bool value) { m_singularities = value; }
    bool GetNoBorderPoints() const { return m_noBorderPoints; }
    void SetNoBorderPoints(bool value) { m_noBorderPoints = value; }
    double GetBorderLength() const { return m_borderLength; }
    void SetBorderLength(double value) { m_borderLength = value; }
    bool GetJoinMasterLines() const { return m_joinMasterLines; }
    void SetJoinMasterLines(bool value) { m_joinMasterLines = value; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& text) { m_comment = text; }
    TPolyLineElement* GetLResult() const { return m_lResult; }
    void SetLResult(TPolyLineElement* line) { Replace(m_lResult, line); }
    TPolyLineElement* GetLSing() const { return m_lSing; }
    void SetLSing(TPolyLineElement* line) { Replace(m_lSing, line); }
    TPolyLineElement* GetLSlave() const { return m_lSlave; }
    void SetLSlave(TPolyLineElement* line) { Replace(m_lSlave, line); }
    /// The breaks of the last run (TSingularity elements); null before a run with `Singularities`.
    TEntity* GetBreaks() const { return m_breaks; }

    void DoIt() override;

private:
    void Replace(TPolyLineElement*& field, TPolyLineElement* line);
    TPolyLineElement* NewResult(const std::string& name);

    kernel::Ref<TEntity> m_masterLines;
    kernel::Ref<TEntity> m_slaveLines;
    double m_masterSnapDistance = 0;
    double m_slaveSnapDistance = 0;
    bool m_snapInAngle = false;
    double m_angleTolerance = 0;
    bool m_singularities = false;
    bool m_noBorderPoints = false;
    double m_borderLength = 0;
    bool m_joinMasterLines = false;
    std::string m_comment;
    /// Owned children, replaced at every run.
    TPolyLineElement* m_lResult = nullptr;
    TPolyLineElement* m_lSing = nullptr;
    TPolyLineElement* m_lSlave = nullptr;
    TEntity* m_breaks = nullptr;
};
