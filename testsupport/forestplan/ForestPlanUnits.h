#pragma once

// Forest units made in memory for the forest-plan writer's tests and benchmark: a descriptive unit served
// compartment by compartment by a planned data module, and the graphic forest model whose stand-group outlines
// tile the compartments.

#include "exchange/forestplan/ForestPlanRules.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "space/TAreaElement.h"
#include "testsupport/forestmap/GraphicForestUnit.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace forestplan_tests {

/// One storey of a stand group: its designation, age, stocking and tree kinds (each with one damage row when asked),
/// its management set and the total stock of each tree kind (over bark; none when 0).
struct StoreyPlan
{
    std::string etaz;
    int vek = 0;
    int zakm = 0;
    std::vector<std::string> trees;
    bool damage = false;
    std::string hs = {};
    int volume = 0;
};

/// One stand group: designation, storeys and forest type.
struct GroupPlan
{
    std::string psk;
    std::vector<StoreyPlan> storeys;
    std::string lt = {};
};

/// One stand: designation, stand groups and non-forest land numbers.
struct StandPlan
{
    std::string por;
    std::vector<GroupPlan> groups;
    std::vector<int> bezlesi;
};

/// One compartment: number and sub-compartments with their stands.
struct CompartmentPlan
{
    int odd = 0;
    std::vector<std::pair<std::string, std::vector<StandPlan>>> subCompartments;
};

/// The compartment a plan describes, built as a data module would hand it over.
inline TOddeleni* BuildCompartment(const CompartmentPlan& plan)
{
    auto* odd = kernel::NewElement<TOddeleniMoje>();
    odd->SetODD(plan.odd);
    odd->SetName("ODD " + std::to_string(plan.odd));
    for (const auto& [dil, stands] : plan.subCompartments)
    {
        odd->GetDilecMN()->SetNovyPrvek(dil);
        auto* dilec = static_cast<TDilec*>(odd->GetDilecMN()->GetAktualniPrvek());
        dilec->SetDIL(dil);
        for (const StandPlan& standPlan : stands)
        {
            dilec->GetPorostMN()->SetNovyPrvek(standPlan.por);
            auto* stand = static_cast<TPorost*>(dilec->GetPorostMN()->GetAktualniPrvek());
            stand->SetPOR(standPlan.por);
            stand->GetKategorie1MN()->SetNovyPrvek("32");
            SetPropStringByName(stand->GetKategorie1MN()->GetAktualniPrvek(), "KATEGORIE", "32");
            for (const GroupPlan& groupPlan : standPlan.groups)
            {
                stand->GetPorostniSkupinaMN()->SetNovyPrvek(groupPlan.psk);
                auto* group = static_cast<TPorostniSkupina*>(stand->GetPorostniSkupinaMN()->GetAktualniPrvek());
                SetPropStringByName(group, "PSK", groupPlan.psk);
                if (!groupPlan.lt.empty())
                    SetPropStringByName(group, "LT", groupPlan.lt);
                for (const StoreyPlan& storeyPlan : groupPlan.storeys)
                {
                    group->GetEtazMN()->SetNovyPrvek(storeyPlan.etaz);
                    auto* storey = static_cast<TEtaz*>(group->GetEtazMN()->GetAktualniPrvek());
                    storey->SetETAZ(storeyPlan.etaz);
                    SetPropStringByName(storey, "VEK", std::to_string(storeyPlan.vek));
                    SetPropStringByName(storey, "ZAKM", std::to_string(storeyPlan.zakm));
                    if (!storeyPlan.hs.empty())
                        SetPropStringByName(storey, "HS", storeyPlan.hs);
                    for (const std::string& code : storeyPlan.trees)
                    {
                        storey->GetDrevinaMN()->SetNovyPrvekVzdy(code);
                        TElement* tree = storey->GetDrevinaMN()->GetAktualniPrvek();
                        SetPropStringByName(tree, "DR_ZKR", code);
                        if (storeyPlan.volume != 0)
                            SetPropStringByName(tree, "DR_ZAS_CEL", std::to_string(storeyPlan.volume));
                        if (storeyPlan.damage)
                        {
                            auto* damage = static_cast<TDrevina*>(tree)->GetPoskozeniMN();
                            damage->SetNovyPrvek("1");
                            SetPropStringByName(damage->GetAktualniPrvek(), "POSKOZ_D", "1");
                        }
                    }
                }
            }
            for (int number : standPlan.bezlesi)
            {
                stand->GetBezlesiMN()->SetNovyPrvek(std::to_string(number));
                SetPropStringByName(stand->GetBezlesiMN()->GetAktualniPrvek(), "BZL", std::to_string(number));
            }
        }
    }
    return odd;
}

/** A data module that hands out the planned compartments in order. */
class PlannedSource : public forest::UnitSource
{
public:
    PlannedSource(std::vector<CompartmentPlan> plans, std::function<void(TLHC&)> header)
        : m_plans(std::move(plans)), m_header(std::move(header))
    {
    }

    void NactiHlavicku(TLHC& header) override
    {
        if (m_header)
            m_header(header);
    }
    std::vector<std::string> SeznamOddeleni(TLHC&) override
    {
        std::vector<std::string> list;
        for (const CompartmentPlan& plan : m_plans)
            list.push_back(std::to_string(plan.odd));
        return list;
    }
    void NaPrvniOddeleni() override { m_next = 0; }
    TOddeleni* NactiOddeleni() override { return JeKonec() ? nullptr : BuildCompartment(m_plans[m_next++]); }
    bool JeKonec() override { return m_next >= m_plans.size(); }

private:
    std::vector<CompartmentPlan> m_plans;
    std::function<void(TLHC&)> m_header;
    std::size_t m_next = 0;
};

class PlannedServices : public forest::DataSourceServices
{
public:
    std::unique_ptr<forest::UnitSource> VytvorZdroj(::TLesniCelek&, std::uint8_t) override
    {
        return std::make_unique<PlannedSource>(plans, header);
    }

    std::vector<CompartmentPlan> plans;
    std::function<void(TLHC&)> header;
};

/// Model x of the first compartment's west edge and y of the row: a place in the middle of the country.
constexpr double kWest = -740000;
constexpr double kNorth = -1050000;

/// A rectangle area of the given corner (model coordinates) and size with `vertices` vertices, clockwise.
inline TAreaElement* Outline(double x, double y, double width, double height, int vertices = 4)
{
    return testsupport::RectangleOutline(x, y, width, height, vertices);
}

/**
 * The graphic units of the plans in forest unit 123, district 1: each stand group and non-forest land a square of
 * 100 m in a row from (west, north), the stands, sub-compartments and compartments outlined by the extent of
 * theirs, the forest unit by a square of 10 km. `skipGroup` leaves that group without geometry.
 */
inline void BuildGraphic(Tgis_ForestModel& model, const std::vector<CompartmentPlan>& plans, double west, double north,
                         const std::string& skipGroup = {}, int vertices = 4)
{
    model.FindOrCreateLHC(123)->SetGeometry(Outline(west, north, 10000, 10000));
    double x = west;
    for (const CompartmentPlan& plan : plans)
    {
        const double start = x;
        for (const auto& [dil, stands] : plan.subCompartments)
            for (const StandPlan& stand : stands)
            {
                const double standStart = x;
                std::vector<std::string> names;
                for (const GroupPlan& group : stand.groups)
                    names.push_back(group.psk);
                for (int number : stand.bezlesi)
                    names.push_back(std::to_string(number));
                for (const std::string& name : names)
                {
                    const std::string bare = forestplan::WithoutBlanks(name);
                    auto* group = model.FindOrCreateSkupinaPath(123, 1, plan.odd, dil, stand.por, bare);
                    if (bare != skipGroup)
                        group->SetGeometry(Outline(x, north, 100, 100, vertices));
                    x += 100;
                }
                const auto outline = [&](double from) { return Outline(from, north, x - from, 100, vertices); };
                model.GetActualPorost()->SetGeometry(outline(standStart));
                model.GetActualDilec()->SetGeometry(outline(start));
                model.GetActualOddeleni()->SetGeometry(outline(start));
            }
        x += 1000;
    }
}

/**
 * A generated unit: `compartments` compartments sharing `stands` stands (ten to a sub-compartment) and `groups` stand
 * groups, each group with two storeys holding three tree rows (those of the first with a damage row), every tenth stand
 * with a non-forest land record.
 */
inline std::vector<CompartmentPlan> GeneratedUnit(int compartments, int stands, int groups)
{
    std::vector<CompartmentPlan> plans(static_cast<std::size_t>(compartments));
    long standIndex = 0;
    long groupIndex = 0;
    for (int c = 0; c < compartments; ++c)
    {
        CompartmentPlan& plan = plans[static_cast<std::size_t>(c)];
        plan.odd = c + 1;
        const long standEnd = static_cast<long>(stands) * (c + 1) / compartments;
        for (int inCompartment = 0; standIndex < standEnd; ++standIndex, ++inCompartment)
        {
            const std::string dil(1, static_cast<char>('a' + inCompartment / 10 % 26));
            if (plan.subCompartments.empty() || plan.subCompartments.back().first != dil)
                plan.subCompartments.push_back({dil, {}});
            StandPlan stand;
            stand.por = std::to_string(inCompartment % 10 + 1);
            const long groupEnd = static_cast<long>(groups) * (standIndex + 1) / stands;
            for (int g = 1; groupIndex < groupEnd; ++groupIndex, ++g)
                stand.groups.push_back(
                    {std::to_string(g), {{"1", 60 + g, 8, {"SM", "BK"}, true}, {"2", 20, 3, {"BO"}, false}}});
            if (standIndex % 10 == 0)
                stand.bezlesi.push_back(105);
            plan.subCompartments.back().second.push_back(std::move(stand));
        }
    }
    return plans;
}

} // namespace forestplan_tests
