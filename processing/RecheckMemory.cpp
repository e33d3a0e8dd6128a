#include "processing/RecheckMemory.h"

#include "kernel/ElementHandle.h"
#include "kernel/PublishedProperties.h"
#include "processing/TCheckTool.h"
#include "processing/TErrorGeometryElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"

#include <iterator>

namespace processing {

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

void RecheckMemory::BeginRun(TCheckTool& check, TEntity& layer)
{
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
        memory.objects.clear();
        memory.lastRun = 0;
    }
    memory.run = memory.lastRun + 1;
    memory.layer = kernel::HandleOf(&layer);
    memory.knownErrors = kernel::HandleOf(known);
    memory.knownErrorsVersion = known ? known->ChildListVersion() : 0;
    memory.settings = settings;
}

bool RecheckMemory::SkipUnchanged(const TCheckTool& check, TGeometryElement& object)
{
    if (!check.TestsGeometryOnly())
        return false;
    const auto found = m_checks.find(kernel::HandleOf(const_cast<TCheckTool*>(&check)));
    if (found == m_checks.end() || found->second.lastRun == 0)
        return false;
    CheckRun& memory = found->second;
    const auto seen = memory.objects.find(kernel::HandleOf(&object));
    TGeometry* geometry = object.GetGeometry();
    if (seen == memory.objects.end() || !geometry || seen->second.run != memory.lastRun ||
        seen->second.geometry != kernel::HandleOf(geometry) || seen->second.stamp != geometry->GetEditStamp())
        return false;
    seen->second.run = memory.run;
    return true;
}

void RecheckMemory::NoteTested(const TCheckTool& check, TGeometryElement& object)
{
    if (!check.TestsGeometryOnly())
        return;
    TGeometry* geometry = object.GetGeometry();
    if (!geometry)
        return;
    CheckRun& memory = m_checks[kernel::HandleOf(const_cast<TCheckTool*>(&check))];
    memory.objects[kernel::HandleOf(&object)] = {kernel::HandleOf(geometry), geometry->GetEditStamp(), memory.run};
}

void RecheckMemory::EndRun(TCheckTool& check)
{
    const auto found = m_checks.find(kernel::HandleOf(&check));
    if (found == m_checks.end())
        return;
    CheckRun& memory = found->second;
    std::erase_if(memory.objects, [&memory](const auto& entry) { return entry.second.run != memory.run; });
    memory.lastRun = memory.run;
    TErrorElementCollection* errors = check.FindErrors();
    memory.errors = kernel::HandleOf(errors);
    memory.errorsVersion = errors ? errors->ChildListVersion() : 0;
}

void RecheckMemory::Forget(const TCheckTool& check)
{
    m_checks.erase(kernel::HandleOf(const_cast<TCheckTool*>(&check)));
}

} // namespace processing
