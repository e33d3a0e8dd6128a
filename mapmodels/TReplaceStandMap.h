#pragma once

#include "kernel/TTool.h"

#include <string>
#include <vector>

/**
 * Makes room in the project's DATA for a new build of the stand map: the model "LHC_MAPA" and the layers the build
 * fills (Porostni_skupiny, Porostni_linie, LIN_DET, Plochy_… and Hranice_… of the stands, sub-compartments,
 * compartments and the unit) that an earlier build left are freed, and an empty one of the same class and name
 * takes each one's place in DATA and in the map layers that drew it. The build then finds and fills them, so the
 * data keep their order and no layer is filled a second time. When only layers are left, an empty model goes
 * before the first of them.
 *
 * A script run may free only what it created itself, and the older build is an earlier run's; this tool frees it
 * on the script's behalf, and only what the build makes: an element of one of those names whose class differs
 * (the project's own layer, a LIN_DET of the forest-plan import, or one holding more than stand borders) is left
 * alone with a protocol line.
 *
 * The older stand map may hold the session's edits: when the project has unsaved changes and the map differs from
 * what it was when built or read (TRememberStandMap), or its model came otherwise (an import), the user is asked
 * first. Ne keeps every part as it is (`Kept`), and the build should then make nothing. Layers left without their
 * model have nothing to be compared with and are replaced.
 */
class TReplaceStandMap : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TReplaceStandMap)

    void DoIt() override;

    /// The names of DATA's elements the last run replaced, in DATA order.
    const std::vector<std::string>& Replaced() const { return m_replaced; }
    /// The user kept the changed stand map in the last run: nothing was replaced.
    bool GetKept() const { return m_kept; }

private:
    std::vector<std::string> m_replaced;
    bool m_kept = false;
};

/**
 * Remembers the state of the project's stand map (the model "LHC_MAPA" and the layers a build fills) in its model,
 * as the map now is: run when a build has finished and when the project's data were read, so that a later build
 * asks before it replaces what the session changed since.
 */
class TRememberStandMap : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TRememberStandMap)

    void DoIt() override;
};
