#pragma once

#include "forest/model/ForestSets.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TPoskozeni.h"
#include "testsupport/forest/StoreyFixture.h"
#include "forest/sources/TLHCPrezCele.h"
#include "kernel/PublishedProperties.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stand_view_test {

/**
 * A flat stand view over the storey fixture's unit (compartment 7, sub-compartment a, stand 1, group 1a,
 * storey 1), with messages and beeps recorded; properties are read and written by name, as the grid and the
 * conditions do.
 */
struct Pohled
{
    testsupport::ScopedRecordingNotifier notifier;
    storey_test::Unit u;
    kernel::ElementPtr<TLHCPrezCele> view{kernel::MakeElement<TLHCPrezCele>()};

    Pohled() { view->SetLHC(u.header); }

    std::string Cti(const std::string& name) { return GetPropStringByName(view.get(), name); }
    std::int32_t CtiCislo(const std::string& name) { return view->GetPropertyLongIntByName(name); }
    void Pis(const std::string& name, const std::string& value) { ASSERT_TRUE(Zapis(name, value)) << name; }
    /// Writes through the property's own writer, so a refusal of the model reaches the caller.
    bool Zapis(const std::string& name, const std::string& value)
    {
        const kernel::PropertyList& list = kernel::PropertiesOf(view->ClassType());
        const kernel::PropInfo* info = list.At(list.IndexOf(name));
        if (!info || !info->CanWrite())
            return false;
        SetPropByStringOrRaise(view.get(), info, value);
        return true;
    }
    /// Runs an action (writing any value).
    void Akce(const std::string& name) { Pis(name, "1"); }

    TDrevina* Drevina(const std::string& zkratka, std::int32_t zast = 0) { return u.Drevina(zkratka, zast); }
    static TPoskozeni* Poskozeni(TDrevina* drevina, std::int32_t kod, std::int32_t rozsah)
    {
        auto* zaznam = kernel::NewElement<TPoskozeni>();
        drevina->GetPoskozeniMN()->AddElement(zaznam);
        zaznam->SetPOSKOZ_D(kod);
        zaznam->SetPOSKOZ_R(rozsah);
        return zaznam;
    }
    std::vector<std::string> Zpravy() { return notifier->Texts(); }
    int Pipnuti()
    {
        int beeps = 0;
        for (const auto& shown : notifier->GetShown())
            beeps += shown.kind == testsupport::RecordingNotifier::Kind::Beep ? 1 : 0;
        return beeps;
    }
};

} // namespace stand_view_test
