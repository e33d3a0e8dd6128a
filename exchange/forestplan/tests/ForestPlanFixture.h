#pragma once

// Small forest units made in memory for the writer's tests: a descriptive unit served compartment by compartment
// by a fake data module, the graphic forest model with outlines that tile the compartments, and map layers.

#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/ForestPlanRules.h"
#include "exchange/forestplan/TExportLHCtoXML.h"
#include "exchange/forestplan/tests/ForestPlanUnits.h"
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

/** The writer with its sources, a temporary folder, a recording notifier and a main tool that runs scripts. */
class WriterFixture : public ::testing::Test
{
protected:
    /// Model x of the first compartment's west edge: a place in the middle of the country.
    static constexpr double kWest = forestplan_tests::kWest;
    static constexpr double kNorth = forestplan_tests::kNorth;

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

    /// The graphic units of the plans (see BuildGraphic); `skipGroup` leaves that group without geometry.
    void UseGraphic(const std::vector<CompartmentPlan>& plans, const std::string& skipGroup = {})
    {
        BuildGraphic(*model, plans, kWest, kNorth, skipGroup);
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
