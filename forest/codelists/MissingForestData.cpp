/*
 * Announces each distinct text once, remembering what was said in a set that lasts as long as the
 * program.
 */
#include "forest/codelists/MissingForestData.h"

#include "kernel/MessageDispatch.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TElement.h"
#include "kernel/TMevraMessage.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <set>

namespace forest {
namespace {

// Built on first use, and shared by reporting and forgetting.
std::set<std::string>& Oznamene()
{
    static std::set<std::string> said;
    return said;
}

} // namespace

bool ReportMissingData(const std::string& text)
{
    // insert both tests and records; texts differing in a single character count as different.
    if (!Oznamene().insert(text).second)
        return false;
    TElement* mainTool = kernel::GetMainTool();
    if (!mainTool)
    {
        platform::Notify().ShowInformation(text);
        return true;
    }
    mainTool->PostTextMsg(tm_Protocol, text);
    // The protocol line goes out either way; the property is optional.
    if (mainTool->HasPropertyByName("Text"))
        mainTool->SetPropertyStringByName("Text", text);
    return true;
}

void ZapomenOznameniChybejicichDat()
{
    Oznamene().clear();
}

} // namespace forest
