#pragma once

// Small forest units made in memory for the writer's tests: a descriptive unit served compartment by compartment
// by a fake data module, the graphic forest model with outlines that tile the compartments, and map layers.

#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/ForestPlanRules.h"
#include "exchange/forestplan/TExportLHCtoXML.h"
#include "testsupport/forestplan/ForestPlanUnits.h"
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
#include "kernel/Ref.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "outside/zarvo/TCommandLine.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "persistence/TDTDModel.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/forest/Rur98SetBuilder.h"
#include "testsupport/forest/Rur98TableSource.h"
#include "testsupport/forestmap/GraphicForestUnit.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace forestplan_tests {

/// The attribute values of every start tag of `element`, in file order ("<none>" where the tag lacks it).
inline std::vector<std::string> Attribute(const std::string& text, const std::string& element, const std::string& name)
{
    std::vector<std::string> values;
    const std::regex tag("<" + element + "( [^>]*)?/?>");
    const std::regex attribute(" " + name + "=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it)
    {
        const std::string found = (*it)[0];
        std::smatch match;
        values.push_back(std::regex_search(found, match, attribute) ? std::string(match[1]) : "<none>");
    }
    return values;
}

/**
 * A recording main tool that runs every script it is handed (message 112) with a command line, the message's sender
 * being its `ScriptSender` meanwhile, as the program's main tool does. What the scripts print comes back as protocol
 * lines; a script that fails is kept in `failures`.
 */
class TScriptRunningMainTool : public TRecordingMainTool
{
public:
    QUORDA_ELEMENT_CLASS(TScriptRunningMainTool)

    TElement* GetScriptSender() const { return m_scriptSender.Get(); }
    void SetScriptSender(TElement* sender) { m_scriptSender = sender; }

    std::vector<std::string> failures;
    /// When set, plays the scripts instead of running them (tests whose layers no script can reach by name).
    std::function<void(const std::string& script, TElement* sender)> onScript;

    void HandleMessage(TMevraMessage*& msg, bool& handled) override
    {
        const auto* text = msg && msg->GetMessage() == 112 ? dynamic_cast<const TMevraTextMessage*>(msg) : nullptr;
        if (text && onScript)
        {
            onScript(text->GetMessageText(), msg->GetSender());
        }
        else if (text)
        {
            SetScriptSender(msg->GetSender());
            auto line = kernel::MakeElement<TCommandLine>();
            line->SetFileName(text->GetMessageText());
            line->DoIt();
            if (line->GetError() != 0)
                failures.push_back(line->GetErrorText());
            SetScriptSender(nullptr);
        }
        TRecordingMainTool::HandleMessage(msg, handled);
    }

private:
    kernel::Ref<TElement> m_scriptSender;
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
        Zarvo_Initialize();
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
        if (m_previousDialogs)
            forest::InstallDialogs(std::move(*m_previousDialogs));
        if (m_previousData)
            ::setenv("XDG_DATA_HOME", m_previousData->c_str(), 1);
        else if (m_setData)
            ::unsetenv("XDG_DATA_HOME");
        forest::ObnovPrepinace();
        forestplan::RozvinoutMZD() = false;
    }

    /// Writes the builder's table set and loads it as the descriptive unit through the set's data module, with the
    /// plan's code tables in the unit's code sets.
    void UseRur98Set(testsupport::Rur98SetBuilder& builder)
    {
        builder.Write();
        if (!m_setData)
        {
            m_setData = true;
            if (const char* previous = std::getenv("XDG_DATA_HOME"))
                m_previousData = previous;
            ::setenv("XDG_DATA_HOME", (folder / "kopie").c_str(), 1);
            m_previousDialogs = forest::InstallDialogs(std::make_unique<testsupport::RecordingForestDialogs>());
        }
        forest::InstallZdroje(std::make_unique<testsupport::Rur98TableServices>(builder.Umisteni()));
        m_services = nullptr;
        celek->SetZdroj(::TLesniCelek::kRur98);
        celek->NactiCelek();
        writer->SetLesniCelek(celek.get());
        writer->SetRUR(true);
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

    /// Generates a unit into the builder and gives the writer its table set as the descriptive side and its graphic
    /// side laid out as asked (in the forest unit of the set's code); answers the rows generated.
    testsupport::Rur98UnitCounts UseGeneratedUnit(testsupport::Rur98SetBuilder& builder,
                                                  const testsupport::Rur98UnitSize& size,
                                                  testsupport::GraphicUnitLayout layout = {})
    {
        const testsupport::Rur98UnitCounts counts = testsupport::GenerateRur98Unit(builder, size);
        layout.lhc = std::stoi(builder.Rows("LHC").front().at("LHC_KOD"));
        testsupport::BuildGraphicUnit(*model, testsupport::Rur98Stands(builder), layout);
        UseRur98Set(builder);
        writer->SetForestModel(model.get());
        return counts;
    }

    /// Writes a script file of the test's folder and answers its path.
    std::string Script(const std::string& name, const std::string& text) const
    {
        const std::string path = folder / (name + ".zarvo");
        std::ofstream(path, std::ios::binary) << text;
        return path;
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
    std::unique_ptr<forest::DataSourceServices> m_previousServices;
    std::string m_previousConfig;
    bool m_hadConfig = false;
    bool m_setData = false;
    std::optional<std::string> m_previousData;
    std::optional<std::unique_ptr<forest::ForestDialogs>> m_previousDialogs;
};

} // namespace forestplan_tests
