#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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
 *
 * A run over 100,000 objects of which a hundred changed spends nearly all its time asking the others whether they
 * changed, so that question is cheap: an object is looked up once for all its checks (Look), by its place in the
 * layer where it stood there in the run before and by its handle otherwise, and each check keeps what it saw in an
 * array in the order of the objects' first appearance.
 */
class RecheckMemory
{
public:
    /// One check's memory (a run of it going on); stays where it is until the check is forgotten.
    struct CheckRun;
    /// What a run reads of an object once for all its checks: its place in the memory and its geometry now.
    struct Object
    {
        std::uint32_t slot = 0;
        std::int32_t geometry = 0; ///< handle of the geometry; 0 when the object has none
        std::uint64_t stamp = 0;   ///< the geometry's edit stamp
    };

    /// Starts a run over a layer: the checks' runs begin after it.
    void BeginLayerRun();
    /// Starts a run of `check` over `layer`: what was remembered for the check is kept only when it still holds.
    /// Answers the check's memory for the questions below.
    CheckRun& BeginRun(TCheckTool& check, TEntity& layer);
    /// The memory of a check whose run began in the layer's run going on, else null (a check that joined the tools
    /// while the run went on is tested every time).
    CheckRun* Started(const TCheckTool& check);
    /// Reads the object standing at `position` of the layer, with its geometry as it is now.
    Object Look(TGeometryElement& object, int position);
    /// True when the check need not test the object in this run: its memory holds, and the object was tested in
    /// the last run with the geometry it has now at the same edit stamp. The object then counts as seen in this
    /// run. (The callers ask only for checks that test the geometry alone.)
    static bool SkipUnchanged(CheckRun& check, const Object& object);
    /// Notes the object's geometry as the check is about to test it (before the test: a test that changes the
    /// geometry leaves a stamp that asks for another test). An object without a geometry is not noted.
    static void NoteTested(CheckRun& check, const Object& object);
    /// The run of the check reached the end of the layer: what it saw holds from now on, and objects it did not
    /// see are forgotten (one that comes back is tested again, since its error elements went when it left).
    void EndRun(TCheckTool& check);
    /// Forgets everything about the check.
    void Forget(const TCheckTool& check);

private:
    /// The stored settings of the check as text, in property order: a changed limit asks for a new test.
    static std::string SettingsOf(TCheckTool& check);
    /// When most objects known have left the layer, only those seen at the layer's places in the last run stay.
    void Compact();

    std::unordered_map<std::int32_t, CheckRun> m_checks;
    /// The objects known, by handle, and the handle of each slot.
    std::unordered_map<std::int32_t, std::uint32_t> m_slotOf;
    std::vector<std::int32_t> m_objectOfSlot;
    /// The slot of the object that stood at each place of the layer when it was last looked at.
    std::vector<std::uint32_t> m_slotAt;
    /// The number of places looked at in the run going on (the layer's length when it ends).
    std::size_t m_placesLooked = 0;
    /// The number of the layer's run going on.
    std::uint64_t m_layerRun = 0;
};

struct RecheckMemory::CheckRun
{
    struct Seen
    {
        std::int32_t geometry = 0; ///< handle of the geometry tested; 0 for none
        std::uint32_t run = 0;     ///< the run that saw it
        std::uint64_t stamp = 0;   ///< its edit stamp then
    };
    std::uint32_t lastRun = 0;  ///< the number of the last run that reached its end; 0 for none
    std::uint32_t run = 0;      ///< the number of the run going on
    std::uint64_t layerRun = 0; ///< the layer's run in which the check's run began
    std::int32_t layer = 0;
    std::int32_t knownErrors = 0;
    std::uint64_t knownErrorsVersion = 0;
    std::int32_t errors = 0;
    std::uint64_t errorsVersion = 0;
    std::string settings;
    /// By slot; slots past the end were never seen.
    std::vector<Seen> seen;
};

} // namespace processing
