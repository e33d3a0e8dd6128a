#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

class TCheckTool;
class TEntity;
class TGeometryElement;

namespace processing {

/**
 * What the runs of checks over a layer saw, so that the next run tests again only the objects whose geometry
 * changed: for each check that tests the geometry alone (TCheckTool::TestsGeometryOnly), the edit stamp of each
 * object's geometry when it was last tested. An object whose geometry is the same one with the same stamp keeps
 * its earlier outcome, which is its error elements in the check's `Errors`.
 *
 * The memory of a check is used only when the next run would see what the last one saw: the same layer, the same
 * `KnownErrors` with the same children, the same stored settings of the check, and the check's `Errors` as the last
 * run left them (an error element freed or added meanwhile forgets it). A run that did not reach the end leaves
 * nothing to go by. Objects and geometries are keyed by their checked handles, whose numbers a freed element never
 * passes on.
 */
class RecheckMemory
{
public:
    /// Starts a run of `check` over `layer`: what was remembered for the check is kept only when it still holds.
    void BeginRun(TCheckTool& check, TEntity& layer);
    /// True when the check need not test `object` in this run: the check tests the geometry alone, its memory
    /// holds, and the object was tested in the last run with the geometry it has now at the same edit stamp. The
    /// object then counts as seen in this run. (The callers ask only for checks that test the geometry alone.)
    bool SkipUnchanged(const TCheckTool& check, TGeometryElement& object);
    /// Notes the object's geometry as the check is about to test it (before the test: a test that changes the
    /// geometry leaves a stamp that asks for another test).
    void NoteTested(const TCheckTool& check, TGeometryElement& object);
    /// The run of the check reached the end of the layer: what it saw holds from now on, and objects it did not
    /// see are forgotten (one that comes back is tested again, since its error elements went when it left).
    void EndRun(TCheckTool& check);
    /// Forgets everything about the check.
    void Forget(const TCheckTool& check);

private:
    struct Seen
    {
        std::int32_t geometry = 0; ///< handle of the geometry tested
        std::uint64_t stamp = 0;   ///< its edit stamp then
        std::uint32_t run = 0;     ///< the run that saw it
    };
    struct CheckRun
    {
        std::uint32_t lastRun = 0; ///< the number of the last run that reached its end; 0 for none
        std::uint32_t run = 0;     ///< the number of the run going on
        std::int32_t layer = 0;
        std::int32_t knownErrors = 0;
        std::uint64_t knownErrorsVersion = 0;
        std::int32_t errors = 0;
        std::uint64_t errorsVersion = 0;
        std::string settings;
        std::unordered_map<std::int32_t, Seen> objects;
    };

    /// The stored settings of the check as text, in property order: a changed limit asks for a new test.
    static std::string SettingsOf(TCheckTool& check);

    std::unordered_map<std::int32_t, CheckRun> m_checks;
};

} // namespace processing
