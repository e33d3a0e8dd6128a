#pragma once

// Small forest units made in memory for the writer's tests: a descriptive unit served compartment by compartment
// by a fake data module, the graphic forest model with outlines that tile the compartments, and map layers.

#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/ForestPlanRules.h"
#include "exchange/forestplan/TExportLHCtoXML.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/MessageDispatch.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "persistence/TDTDModel.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace forestplan_tests {

/// One storey of a stand group: its designation, age, stocking and tree kinds (each with one damage row when asked).
struct StoreyPlan
{
    std::string etaz;
    int vek = 0;
    int zakm = 0;
    std::vector<std::string> trees;
    bool damage = false;
};

/// One stand group: designation and storeys.
struct GroupPlan
{
    std::string psk;
    std::vector<StoreyPlan> storeys;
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
                for (const StoreyPlan& storeyPlan : groupPlan.storeys)
                {
                    group->GetEtazMN()->SetNovyPrvek(storeyPlan.etaz);
                    auto* storey = static_cast<TEtaz*>(group->GetEtazMN()->GetAktualniPrvek());
                    storey->SetETAZ(storeyPlan.etaz);
                    SetPropStringByName(storey, "VEK", std::to_string(storeyPlan.vek));
                    SetPropStringByName(storey, "ZAKM", std::to_string(storeyPlan.zakm));
                    for (const std::string& code : storeyPlan.trees)
                    {
                        storey->GetDrevinaMN()->SetNovyPrvekVzdy(code);
                        TElement* tree = storey->GetDrevinaMN()->GetAktualniPrvek();
                        SetPropStringByName(tree, "DR_ZKR", code);
                        if (storeyPlan.damage)
                        {
                            auto* damage = static_cast<TDrevina*>(tree)->GetPoskozeniMN();
                            damage->SetNovyPrvek("1");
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
class PlannedSource : public forest::ZdrojCelku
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

class PlannedServices : public forest::SluzbyZdroju
{
public:
    std::unique_ptr<forest::ZdrojCelku> VytvorZdroj(::TLesniCelek&, std::uint8_t) override
    {
        return std::make_unique<PlannedSource>(plans, header);
    }

    std::vector<CompartmentPlan> plans;
    std::function<void(TLHC&)> header;
};

/** A recording main tool that runs a test's hook for every script it is handed (message 112). */
class TScriptRunningMainTool : public TRecordingMainTool
{
public:
    QUORDA_ELEMENT_CLASS(TScriptRunningMainTool)

    std::function<void(const std::string& script, TElement* sender)> onScript;

    void HandleMessage(TMevraMessage*& msg, bool& handled) override
    {
        if (msg && msg->GetMessage() == 112 && onScript)
            if (const auto* text = dynamic_cast<const TMevraTextMessage*>(msg))
                onScript(text->GetMessageText(), msg->GetSender());
        TRecordingMainTool::HandleMessage(msg, handled);
    }
};

/// The model point of a position given as S-JTSK Y (westward) and X (southward) metres.
struct Place
{
    double y = 0;
    double x = 0;
};

/// A rectangle area of the given corner (model coordinates) and size, clockwise.
inline TAreaElement* Rectangle(double x, double y, double width, double height)
{
    auto* area = kernel::NewElement<TAreaElement>();
    area->AddXY(x, y);
    area->AddXY(x, y + height);
    area->AddXY(x + width, y + height);
    area->AddXY(x + width, y);
    area->RecalculateRect();
    return area;
}

/** The writer with its sources, a temporary folder, a recording notifier and a main tool that runs scripts. */
class WriterFixture : public ::testing::Test
{
protected:
    /// Model x of the first compartment's west edge: a place in the middle of the country.
    static constexpr double kWest = -740000;
    static constexpr double kNorth = -1050000;

    void SetUp() override
    {
        ForestPlan_Initialize();
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        m_previousConfig = previous ? previous : "";
        m_hadConfig = previous != nullptr;
        ::setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        auto services = std::make_unique<PlannedServices>();
        m_services = services.get();
        m_previousServices = forest::InstallZdroje(std::move(services));
        forest::ObnovPrepinace();
        m_mainTool = kernel::NewElement<TScriptRunningMainTool>();
        kernel::SetMainTool(m_mainTool);
        writer->SetFileName(folder / "lhc.xml");
        writer->GetDTD()->SetTemplateDTDFileName(QUORDA_FOREST_PLAN_DTD);
        writer->SetISLH_version("2.0");
    }
    void TearDown() override
    {
        kernel::SetMainTool(m_recording.get());
        kernel::Free(m_mainTool);
        forest::InstallZdroje(std::move(m_previousServices));
        if (m_hadConfig)
            ::setenv("XDG_CONFIG_HOME", m_previousConfig.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        forest::ObnovPrepinace();
        forestplan::RozvinoutMZD() = false;
    }

    /// Loads the planned compartments into the descriptive unit and gives it to the writer.
    void UseDescriptive(std::vector<CompartmentPlan> plans, std::function<void(TLHC&)> header = {})
    {
        m_services->plans = std::move(plans);
        m_services->header = header ? std::move(header) : [](TLHC& lhc) {
            lhc.SetLHC_KOD(123);
            lhc.SetLHC_NAZ("Les & <Háj>");
            lhc.SetLHP_OD("2020");
        };
        celek->SetZdroj(::TLesniCelek::kRur98);
        celek->NactiCelek();
        writer->SetLesniCelek(celek.get());
        writer->SetRUR(true);
    }

    /// The graphic units of the plans, each stand group a 100 m square in a row, sub-compartments, stands and the
    /// compartment outlined by the squares' extent; `skipGroup` leaves that group without geometry.
    void UseGraphic(const std::vector<CompartmentPlan>& plans, const std::string& skipGroup = {})
    {
        model->FindOrCreateLHC(123)->SetGeometry(Rectangle(kWest, kNorth, 10000, 10000));
        double x = kWest;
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
                        auto* group = model->FindOrCreateSkupinaPath(123, 1, plan.odd, dil, stand.por, bare);
                        if (bare != skipGroup)
                            group->SetGeometry(Rectangle(x, kNorth, 100, 100));
                        x += 100;
                    }
                    model->GetActualPorost()->SetGeometry(Rectangle(standStart, kNorth, x - standStart, 100));
                    model->GetActualDilec()->SetGeometry(Rectangle(start, kNorth, x - start, 100));
                    model->GetActualOddeleni()->SetGeometry(Rectangle(start, kNorth, x - start, 100));
                }
            x += 1000;
        }
        writer->SetForestModel(model.get());
    }

    /// The written file as text (Windows-1250 bytes).
    std::string Written(const std::string& name = "lhc.xml") const
    {
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static int Count(const std::string& text, const std::string& what)
    {
        int count = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
            ++count;
        return count;
    }

    /// xmllint's verdict: empty when the file is valid against the DOCTYPE's DTD (`--valid`) or the project's.
    std::string XmllintValid(const std::string& name = "lhc.xml") const
    {
        return testsupport::CommandOutput("xmllint --noout --valid '" + folder / name + "'");
    }
    std::string XmllintDtdValid(const std::string& name = "lhc.xml") const
    {
        return testsupport::CommandOutput("xmllint --noout --dtdvalid '" + std::string(QUORDA_FOREST_PLAN_DTD) + "' '" +
                                          folder / name + "'");
    }
    /// True when iconv reads the whole file as Windows-1250.
    bool IconvAccepts(const std::string& name = "lhc.xml") const
    {
        return testsupport::CommandOutput("iconv -f WINDOWS-1250 -t UTF-8 '" + folder / name +
                                          "' > /dev/null && echo ok") == "ok";
    }

    testsupport::TempFolder folder;
    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<TExportLHCtoXML> writer = kernel::MakeElement<TExportLHCtoXML>();
    kernel::ElementPtr<::TLesniCelek> celek = kernel::MakeElement<::TLesniCelek>();
    kernel::ElementPtr<Tgis_ForestModel> model = kernel::MakeElement<Tgis_ForestModel>();
    TScriptRunningMainTool* m_mainTool = nullptr;

private:
    testsupport::TempFolder m_config;
    testsupport::ScopedRecordingMainTool m_recording;
    PlannedServices* m_services = nullptr;
    std::unique_ptr<forest::SluzbyZdroju> m_previousServices;
    std::string m_previousConfig;
    bool m_hadConfig = false;
};

} // namespace forestplan_tests
