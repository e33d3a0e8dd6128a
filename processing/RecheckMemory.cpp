/*
 * Decides for each check and object whether a test can be skipped, by comparing run numbers,
 * geometry handles and edit stamps. A layer's run goes BeginLayerRun, BeginRun for each check,
 * Look once per object, then SkipUnchanged or, where that answers false, NoteTested for each
 * check, and EndRun last. Slots tie this together: Look gives an object a small number that
 * indexes the seen array of every check. An entry counts only while its run number equals the
 * check's lastRun, so nothing has to be wiped between runs.
 */
#include "processing/RecheckMemory.h"

#include "kernel/ElementHandle.h"
#include "kernel/PublishedProperties.h"
#include "processing/TCheckTool.h"
#include "processing/TErrorGeometryElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"

#include <limits>

namespace processing {

namespace {

constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();

} // namespace

// Each property that is readable and stored gives one name=value line, so a change in one that is
// not stored leaves the memory valid.
std::string RecheckMemory::SettingsOf(TCheckTool& check)
{
    std::string settings;
    const kernel::PropertyList& properties = kernel::PropertiesOf(check.ClassType());
    for (int i = 0; i < properties.Count(); ++i)
    {
        const kernel::PropInfo* info = properties.At(i);
        if (!info->CanRead() || !kernel::IsStoredProp(check, *info))
            continue;
        settings += info->name;
        settings += '=';
        settings += FillWithData(&check, info);
        settings += '\n';
    }
    return settings;
}

RecheckMemory::CheckRun& RecheckMemory::BeginRun(TCheckTool& check, TEntity& layer)
{
    // A check not met before gets a fresh record here, whose lastRun of 0 makes the comparison
    // below fail.
    CheckRun& memory = m_checks[kernel::HandleOf(&check)];
    TEntity* known = check.GetKnownErrors();
    TErrorElementCollection* errors = check.FindErrors();
    const std::string settings = SettingsOf(check);
    const bool holds = memory.lastRun != 0 && memory.layer == kernel::HandleOf(&layer) &&
                       memory.knownErrors == kernel::HandleOf(known) &&
                       memory.knownErrorsVersion == (known ? known->ChildListVersion() : 0) &&
                       memory.errors == kernel::HandleOf(errors) &&
                       memory.errorsVersion == (errors ? errors->ChildListVersion() : 0) && memory.settings == settings;
    if (!holds)
    {
        // Run numbers start again: nothing seen before may pass for seen in the new count.
        memory.seen.clear();
        memory.lastRun = 0;
    }
    // Numbers start at 1, so the 0 in an entry never filled matches no run. The errors fields stay
    // untouched here, because the run may still change the errors and EndRun records them.
    memory.run = memory.lastRun + 1;
    memory.layer = kernel::HandleOf(&layer);
    memory.knownErrors = kernel::HandleOf(known);
    memory.knownErrorsVersion = known ? known->ChildListVersion() : 0;
    memory.settings = settings;
    memory.layerRun = m_layerRun;
    return memory;
}

void RecheckMemory::BeginLayerRun()
{
    // From here on Started answers null for a check until its own BeginRun copies the new number.
    ++m_layerRun;
    m_placesLooked = 0;
}

RecheckMemory::CheckRun* RecheckMemory::Started(const TCheckTool& check)
{
    const auto found = m_checks.find(kernel::HandleOf(const_cast<TCheckTool*>(&check)));
    return found == m_checks.end() || found->second.layerRun != m_layerRun ? nullptr : &found->second;
}

RecheckMemory::Object RecheckMemory::Look(TGeometryElement& object, int position)
{
    const std::int32_t handle = kernel::HandleOf(&object);
    const auto place = static_cast<std::size_t>(position);
    if (place >= m_slotAt.size())
        m_slotAt.resize(place + 1, kNoSlot);
    m_placesLooked = std::max(m_placesLooked, place + 1);
    std::uint32_t slot = m_slotAt[place];
    // Most objects stand where they stood in the run before; only a moved or new one is looked up by handle.
    if (slot == kNoSlot || m_objectOfSlot[slot] != handle)
    {
        // A new handle takes the next free number, while a known one keeps its slot wherever it
        // moved. With slots 0, 1, 2 at places 0, 1, 2, removing the first object makes place 0
        // meet a different handle, and the map leads it to slot 1.
        const auto [found, added] = m_slotOf.try_emplace(handle, static_cast<std::uint32_t>(m_objectOfSlot.size()));
        if (added)
            m_objectOfSlot.push_back(handle);
        slot = found->second;
        m_slotAt[place] = slot;
    }
    Object seen;
    seen.slot = slot;
    if (TGeometry* geometry = object.GetGeometry())
    {
        seen.geometry = kernel::HandleOf(geometry);
        seen.stamp = geometry->GetEditStamp();
    }
    return seen;
}

bool RecheckMemory::SkipUnchanged(CheckRun& check, const Object& object)
{
    if (check.lastRun == 0 || object.geometry == 0 || object.slot >= check.seen.size())
        return false;
    CheckRun::Seen& seen = check.seen[object.slot];
    if (seen.run != check.lastRun || seen.geometry != object.geometry || seen.stamp != object.stamp)
        return false;
    // Carries the entry into this run: with lastRun 4 and run 5, an entry of 4 becomes 5 and can
    // match again next time, while one left at 3 has already failed above.
    seen.run = check.run;
    return true;
}

void RecheckMemory::NoteTested(CheckRun& check, const Object& object)
{
    if (object.geometry == 0)
        return;
    if (object.slot >= check.seen.size())
        check.seen.resize(static_cast<std::size_t>(object.slot) + 1);
    check.seen[object.slot] = {object.geometry, check.run, object.stamp};
}

void RecheckMemory::EndRun(TCheckTool& check)
{
    CheckRun* memory = Started(check);
    if (!memory)
        return;
    // What the run did not see keeps an older run's number, which no later run takes for its last one.
    memory->lastRun = memory->run;
    // Read after the run, since error elements added or freed by it have changed the version that
    // the next BeginRun compares.
    TErrorElementCollection* errors = check.FindErrors();
    memory->errors = kernel::HandleOf(errors);
    memory->errorsVersion = errors ? errors->ChildListVersion() : 0;
    Compact();
}

void RecheckMemory::Forget(const TCheckTool& check)
{
    m_checks.erase(kernel::HandleOf(const_cast<TCheckTool*>(&check)));
}

void RecheckMemory::Compact()
{
    // With 1000 places looked at, compaction starts only above 3024 known objects, which keeps the
    // renumbering rare.
    if (m_objectOfSlot.size() <= 2 * m_placesLooked + 1024)
        return;
    m_slotAt.resize(m_placesLooked);
    std::vector<std::uint32_t> renumbered(m_objectOfSlot.size(), kNoSlot);
    std::vector<std::int32_t> objects;
    for (std::uint32_t& slot : m_slotAt)
    {
        if (slot == kNoSlot)
            continue;
        // Two places may share a slot, and the first one met sets the new number: slots 7, 3, 7
        // become 0, 1, 0.
        if (renumbered[slot] == kNoSlot)
        {
            renumbered[slot] = static_cast<std::uint32_t>(objects.size());
            objects.push_back(m_objectOfSlot[slot]);
        }
        slot = renumbered[slot];
    }
    // Each check's array must follow the same renumbering, or an object would be judged by the
    // stamp of another.
    for (auto& [handle, check] : m_checks)
    {
        std::vector<CheckRun::Seen> seen(objects.size());
        for (std::size_t old = 0; old < check.seen.size(); ++old)
            if (renumbered[old] != kNoSlot)
                seen[renumbered[old]] = check.seen[old];
        check.seen = std::move(seen);
    }
    m_objectOfSlot = std::move(objects);
    m_slotOf.clear();
    for (std::size_t slot = 0; slot < m_objectOfSlot.size(); ++slot)
        m_slotOf.emplace(m_objectOfSlot[slot], static_cast<std::uint32_t>(slot));
}

} // namespace processing
