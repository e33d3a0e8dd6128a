/*
 * Compares the descriptive data of a forest unit with the stand map and builds a result tree of
 * three lists: records missing in the map, map areas missing in the data, and pairs whose values
 * differ. DoIt checks the inputs, loads a temporary unit and runs Compare, which goes down through
 * CompareCompartment and CompareStand to CompareItem. Matched map groups are collected in
 * m_matched, and ReportUnmatchedAreas needs that set complete, so it runs after the last
 * compartment. A user script may run for each matched pair and add records of its own. EndRun
 * clears the working state on every way out after loading begins.
 */
#include "exchange/forestplan/TCHeck_RUR_Ryx.h"

#include "forest/codelists/ForestText.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "graphics/TRectEntity.h"
#include "graphics/TRectangle.h"
#include "kernel/ErrorSentence.h"
#include "kernel/MessagePump.h"
#include "kernel/NumberText.h"
#include "kernel/PathHelpers.h"
#include "kernel/PublishedProperties.h"
#include "kernel/Rounding.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TQuickEntity.h"
#include "kernel/TWorld.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "outside/zarvo/TAllSelector.h"
#include "outside/zarvo/TCommandLine.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TGeometryElement.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace {

using C = TCHeck_RUR_Ryx;
// NextUserError can only be written: each assignment adds a record to the user list. The Actual...
// entries can only be read and show a script which pair is being compared.
constexpr kernel::PropInfo kCheckProperties[] = {
    kernel::Property<&C::GetForestModel, &C::SetForestModel>("ForestModel"),
    kernel::Property<&C::GetDETLayer, &C::SetDETLayer>("DETLayer"),
    kernel::Property<&C::GetRURDirectory, &C::SetRURDirectory>("RURDirectory"),
    kernel::Property<&C::GetProtocol, &C::SetProtocol>("Protocol"),
    kernel::Property<&C::Get_Plocha, &C::Set_Plocha>("_Plocha"),
    kernel::Property<&C::Get_Vymera, &C::Set_Vymera>("_Vymera"),
    kernel::Property<&C::Get_KVAL_P, &C::Set_KVAL_P>("_KVAL_P"),
    kernel::Property<&C::Get_Tolerance, &C::Set_Tolerance>("_Tolerance"),
    kernel::Property<&C::GetMaxValue, &C::SetMaxValue>("MaxValue"),
    kernel::Property<&C::GetUseMaxValue, &C::SetUseMaxValue>("UseMaxValue"),
    kernel::Property<&C::GetRyxNoEtaz, &C::SetRyxNoEtaz>("RyxNoEtaz"),
    kernel::Property<&C::GetRyxForcePorost, &C::SetRyxForcePorost>("RyxForcePorost"),
    kernel::Property<&C::GetUserScript, &C::SetUserScript>("UserScript"),
    kernel::ReadOnly<&C::GetUserE>("UserE"),
    kernel::WriteOnly<&C::SetNextUserError>("NextUserError"),
    kernel::ReadOnly<&C::GetActualUserError>("ActualUserError"),
    kernel::ReadOnly<&C::GetActualRURElement>("ActualRURElement"),
    kernel::ReadOnly<&C::GetActualRyxElement>("ActualRyxElement"),
    kernel::ReadOnly<&C::GetActualTAXisPorostniSkupina>("ActualTAXisPorostniSkupina"),
    kernel::ReadOnly<&C::GetConsistency>("Consistency"),
};

constexpr const char* kLine = "****************";
// Also the mark by which FreeEarlierResults knows an older result, so a result stored under
// another name would not be replaced.
constexpr const char* kResultName = "Kontrola Ryx RUR";
constexpr const char* kSides = "L = porostní mapa (grafika), T = popisná data lesního celku (TAX)";

// The new element has no owner yet; the caller must add it to a list or to the tool.
template <class T> T* Named(const std::string& name)
{
    T* element = kernel::NewElement<T>();
    element->SetName(name);
    return element;
}

std::string Text(TElement& element, const char* property)
{
    return GetPropStringByName(&element, property);
}

double Real(TElement& element, const char* property)
{
    return forest::TextNaRealne(Text(element, property));
}

// For message texts only. The comparisons use the unrounded values, so two sides that differ by
// little more than the tolerance can print alike.
std::string Rounded(double value)
{
    return kernel::FloatToStr(kernel::Simple_RoundTo(value, -2));
}

/// The leading number of a name after its leading blanks; 0 without digits.
long LeadingNumber(const std::string& name)
{
    // Only leading blanks are passed over: " 12a" gives 12 and "a12" gives 0. A name of blanks
    // alone gives npos here, which the loop condition catches.
    std::size_t i = name.find_first_not_of(' ');
    long number = 0;
    for (; i != std::string::npos && i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i)
        number = std::min(number * 10 + (name[i] - '0'), 1000000000L);
    return number;
}

std::string WithoutBlanks(std::string text)
{
    // Removes inner blanks as well, so "1 a / 2" becomes "1a/2".
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

void Protocol(TElement& sender, const std::string& line)
{
    sender.PostTextMsg(tm_Protocol, line);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCHeck_RUR_Ryx, TTool, kCheckProperties);

// Numbers outside 0 to 3 give an empty name.
std::string TCHeck_RUR_Ryx::NumberToPropertyName(int number)
{
    static const char* const names[] = {"ForestModel", "DETLayer", "RURDirectory", "Protocol"};
    return number >= 0 && number < 4 ? names[number] : std::string();
}

void TCHeck_RUR_Ryx::Destroy()
{
    // The script element was added to the tool as a child, so just the pointer is dropped here and
    // nothing is freed twice.
    m_script = nullptr;
    TTool::Destroy();
}

Tgis_ForestModel* TCHeck_RUR_Ryx::GetForestModel() const
{
    return m_forestModel.Get();
}

void TCHeck_RUR_Ryx::SetForestModel(Tgis_ForestModel* model)
{
    m_forestModel = model;
}

TEntity* TCHeck_RUR_Ryx::GetDETLayer() const
{
    return m_detLayer.Get();
}

void TCHeck_RUR_Ryx::SetDETLayer(TEntity* layer)
{
    m_detLayer = layer;
}

TElement* TCHeck_RUR_Ryx::GetUserE() const
{
    return m_userE.Get();
}

TElement* TCHeck_RUR_Ryx::GetActualUserError() const
{
    return m_actualUserError.Get();
}

TElement* TCHeck_RUR_Ryx::GetActualRURElement() const
{
    return m_actualRUR.Get();
}

TElement* TCHeck_RUR_Ryx::GetActualRyxElement() const
{
    return m_actualRyx.Get();
}

// Meant to be set by the user script while a pair is compared. The "USER" list exists only in a
// run with a loaded script; without it the text is ignored.
void TCHeck_RUR_Ryx::SetNextUserError(const std::string& text)
{
    auto* list = dynamic_cast<TRectEntity*>(m_userE.Get());
    if (!list)
        return;
    auto* error = Named<TRectEntity>(text);
    Tgis_ForestModel* model = GetForestModel();
    // The record gets a copy of the current group's rectangle, so it has a place on the map and
    // does not share the group's own object.
    if (Tgis_PorostniSkupina* group = model ? model->GetActualSkupina() : nullptr)
        error->SetRect(group->GetRect()->CreateDuplicate());
    list->AddElement(error);
    list->Update();
    m_actualUserError = error;
}

// Returns the list and not the new line. Compare must have created the list before the first call.
TOwnerEntity* TCHeck_RUR_Ryx::AddMissing(const std::string& name)
{
    auto* line = Named<TOwnerElement>(name);
    m_missingGraphic->AddElement(line);
    return m_missingGraphic;
}

void TCHeck_RUR_Ryx::DoIt()
{
    TTool::DoIt();
    SetError(crr_OK);
    // A run that builds no result leaves none: an earlier run's result is no answer to this one.
    SetOutput(nullptr);
    Tgis_ForestModel* model = GetForestModel();
    if (!model)
    {
        platform::Notify().ShowInformation("Není nastaven model LHC");
        SetError(crr_NotMade);
        return;
    }
    TEntity* layer = GetDETLayer();
    if (!layer || layer->ElementsCount() == 0)
    {
        platform::Notify().ShowInformation("Není nastavena vrstva Ploch DET nebo je prázdná");
        SetError(crr_NotMade);
        return;
    }

    m_unit = kernel::NewElement<TLesniCelek>();
    if (World)
        World->AddElement(m_unit);
    try
    {
        // An unknown source is no exception: the error is set and control falls through to the
        // EndRun at the end, with no result built.
        m_unit->UrciZdroj(false, m_rurDirectory);
        if (m_unit->GetZdroj() == TLesniCelek::kNeznamy)
        {
            if (!m_unit->GetZdrojOdmitnut())
                platform::Notify().ShowInformation("V adresáři \"" + m_rurDirectory + "\" nejsou data LHP");
            SetError(crr_NotMade);
        }
        else
            Compare(*model);
    }
    catch (const std::exception& failure)
    {
        // A load that fails half way (a table that does not open, a value the files cannot hold) must not leave its
        // unit in the world, where the other tools would take it for the open unit, nor a half-built result; the
        // comparison is then no answer, and says so.
        DropPartialResult();
        // The unit is gone before the message is shown. DropPartialResult runs first, while the
        // half-built result can still be reached as the output.
        EndRun();
        platform::Notify().ShowError("Popisná data v adresáři \"" + m_rurDirectory +
                                     "\" nelze načíst, porovnání "
                                     "nevzniklo: " +
                                     kernel::SayError(failure));
        SetError(crr_NotMade);
        return;
    }
    catch (...)
    {
        // Anything that is not a std::exception gets the same cleaning up but no message, and is
        // passed on to the caller.
        DropPartialResult();
        EndRun();
        throw;
    }
    EndRun();
}

// DoIt empties the output before it begins, so whatever stands there now was built by this run.
// The output is cleared before the element is freed, so it does not point at a dead one.
void TCHeck_RUR_Ryx::DropPartialResult()
{
    if (TElement* partial = GetOutput())
    {
        SetOutput(nullptr);
        FreeElement(partial);
    }
}

void TCHeck_RUR_Ryx::EndRun()
{
    EndProgress();
    // Both containers hold pointers into the map that are meant for one run; kept longer, they
    // could outlive the elements.
    m_matched.clear();
    m_subCompartmentGroups.clear();
    if (m_unit)
    {
        if (World && World->IndexOf(m_unit) >= 0)
            World->FreeElement(m_unit);
        else
            kernel::Free(m_unit);
        // With the pointer cleared, a second call finds nothing to free.
        m_unit = nullptr;
    }
}

void TCHeck_RUR_Ryx::Compare(Tgis_ForestModel& model)
{
    m_unit->NactiCelek();

    // A limit of 0 means no limit. This switches the published flag itself off, so it stays off
    // after the run.
    if (m_maxValue == 0)
        m_useMaxValue = false;
    m_compared = 0;
    m_missing = 0;
    m_scriptLoaded = false;
    if (!m_userScript.empty())
    {
        std::error_code error;
        const std::string path = kernel::GetAbsolutePath(m_userScript);
        // A script file that is not there is no error: the run goes on without a script. The
        // error_code form keeps exists() from throwing.
        if (std::filesystem::exists(path, error))
        {
            // The script element is made once and used again by later runs, which give it the
            // current path.
            if (!m_script)
            {
                m_script = kernel::NewElement<TCommandLine>();
                AddElement(m_script);
            }
            m_script->SetFileName(path);
            // The tool is the script's input, which gives the script access to the pair being
            // compared through the published properties.
            m_script->SetInput(this);
            m_scriptLoaded = true;
        }
    }
    const std::vector<std::string> compartments = m_unit->GetSeznamOddeleni();
    // The size is made signed before 1 is subtracted; an empty list would otherwise wrap to a huge
    // number instead of giving 0.
    StartProgress("Kontrola Grafiky a TAXu", 0, std::max(0, static_cast<int>(compartments.size()) - 1));

    auto* result = Named<TOwnerEntity>(kResultName);
    m_missingGraphic = Named<TOwnerEntity>("Chybí v Grafice");
    m_missingTax = Named<TRectEntity>("Chybí v TAXu");
    m_differences = Named<TRectEntity>("Nesoulad vlastností");
    result->AddElement(m_missingGraphic);
    result->AddElement(m_missingTax);
    result->AddElement(m_differences);
    // Reset first, so that in a run without a script a late NextUserError does not write into an
    // older result.
    m_userE.Reset();
    if (m_scriptLoaded)
    {
        auto* user = Named<TRectEntity>("USER");
        result->AddElement(user);
        m_userE = user;
    }
    AddElement(result);
    // The result becomes the output before anything is compared, because DropPartialResult finds
    // it there when the comparison breaks off.
    SetOutput(result);
    m_matched.clear();

    const std::int32_t descriptiveNumber = m_unit->GetLHC()->GetLHC_KOD();
    model.SetLHC_Cislo(descriptiveNumber);
    // -1 stands for a map with no Tgis_LHC at all; the comparison below is then left out.
    std::int32_t graphicNumber = -1;
    if (Tgis_LHC* lhc = model.GetActualLHC())
        graphicNumber = lhc->GetCislo();
    else
    {
        for (int i = 0; i < model.ElementsCount(); ++i)
            if (auto* first = dynamic_cast<Tgis_LHC*>(model.Get(i)))
            {
                model.SetActualLHC(first);
                graphicNumber = first->GetCislo();
                break;
            }
        // Reached when the data's number selects nothing in the map. The first Tgis_LHC is
        // compared all the same, and this line tells the user that the numbers do not agree. It
        // does not count as a missing record.
        AddMissing("! číslo LHC RUR " + std::to_string(descriptiveNumber) + " Ryx " + std::to_string(graphicNumber));
    }

    if (graphicNumber != -1)
    {
        for (std::size_t i = 0; i < compartments.size(); ++i)
        {
            SetProgress(static_cast<int>(i));
            if (TOddeleni* compartment = m_unit->GetLHC()->GetOddeleni())
                SetProgressText("ODD: " + std::to_string(compartment->GetODD()));
            kernel::PumpMessages();
            CompareCompartment();
            // The unit holds one compartment at a time, so the next is loaded after the current
            // one is compared, and none after the last.
            if (i + 1 < compartments.size())
                m_unit->NactiDalsiOddeleni(false);
        }
        // Nothing compared is nothing missing.
        m_consistency = m_compared == 0 ? 100 : 100 - static_cast<int>(std::nearbyint(100.0 * m_missing / m_compared));
        ReportUnmatchedAreas();
        if (m_protocol)
            WriteProtocol();
    }
    // Comes last, when the new result is in place, and spares that one by its address.
    FreeEarlierResults(*result);
}

void TCHeck_RUR_Ryx::FreeEarlierResults(TElement& current)
{
    // An earlier run's result (or one handed to the tool, as a script hands over the result it shows) is freed
    // where it stands, so it leaves the layer it was shown in too: a re-run replaces the result, and a session
    // of many runs keeps one.
    for (int i = ElementsCount() - 1; i >= 0; --i)
    {
        TElement* child = Get(i);
        if (child && child != &current && child->GetName() == kResultName && dynamic_cast<TOwnerEntity*>(child))
            kernel::Free(child);
    }
}

void TCHeck_RUR_Ryx::CompareCompartment()
{
    Tgis_ForestModel& model = *GetForestModel();
    TOddeleni* compartment = m_unit->GetLHC()->GetOddeleni();
    if (!compartment)
        return;
    const std::string odd = std::to_string(compartment->GetODD());
    // Clears the current LS first, so that the compartment is not searched for within the one left
    // by the previous round.
    model.SetActualLS(nullptr);
    if (!model.FindOddeleni(compartment->GetODD()))
    {
        // A missing compartment counts as one record compared and one missing, however many groups
        // it holds. Missing sub-compartments and stands are counted the same way, so the
        // consistency weighs a whole branch like a single group.
        ++m_compared;
        ++m_missing;
        AddMissing("Celé ODD " + odd);
        return;
    }
    TDilecMN* subCompartments = compartment->GetDilecMN();
    for (int d = 0; d < subCompartments->ElementsCount(); ++d)
    {
        auto* subCompartment = dynamic_cast<TDilec*>(subCompartments->Get(d));
        if (!subCompartment)
            continue;
        const std::string dil = Text(*subCompartment, "DIL");
        if (!model.FindDilec(dil))
        {
            ++m_compared;
            ++m_missing;
            AddMissing("Celý DIL " + odd + " " + dil);
            continue;
        }
        // Emptied for each sub-compartment, since designations repeat and a group of the previous
        // one must not be taken for this one's.
        m_subCompartmentGroups.clear();
        if (m_ryxForcePorost)
        {
            auto selector = kernel::MakeElement<TAllSelector>();
            // The search starts at the sub-compartment just found by FindDilec, so it gathers the
            // groups of all its stands, whichever stand they are filed under.
            selector->SetInput(model.GetActualDilec());
            selector->SetCondition("CLASS(Tgis_PorostniSkupina)");
            selector->DoIt();
            if (TQuickEntity* found = selector->GetFound())
                for (int i = 0; i < found->ElementsCount(); ++i)
                    if (TElement* group = found->Get(i))
                        m_subCompartmentGroups.emplace(group->GetName(), group);
        }
        TPorostMN* stands = subCompartment->GetPorostMN();
        for (int s = 0; s < stands->ElementsCount(); ++s)
            if (TElement* stand = stands->Get(s))
                CompareStand(*stand, odd, dil);
    }
}

void TCHeck_RUR_Ryx::CompareStand(TElement& element, const std::string& odd, const std::string& dil)
{
    auto* stand = dynamic_cast<TPorost*>(&element);
    if (!stand)
        return;
    Tgis_ForestModel& model = *GetForestModel();
    const std::string por = Text(*stand, "POR");
    // In this mode a stand unknown to the map is created instead of reported, and CompareItem then
    // moves matching groups into it. The map itself is changed by the run.
    if (m_ryxForcePorost)
        model.FindOrCreatePorost(por);
    else if (!model.FindPorost(por))
    {
        ++m_compared;
        ++m_missing;
        AddMissing("Celý POR " + odd + " " + dil + " " + por);
        return;
    }
    // Set while stand groups are compared and cleared before the numbered sets below, so the kind
    // of record is known while CompareItem and the script run.
    m_taxIsGroup = true;
    TPorostniSkupinaMN* groups = stand->GetPorostniSkupinaMN();
    for (int i = 0; i < groups->ElementsCount(); ++i)
        if (TElement* group = groups->Get(i))
            CompareItem(*group, "PSK ", WithoutBlanks(Text(*group, "PSK")), odd, dil, por);
    m_taxIsGroup = false;
    const auto numbered = [&](TLesniMnozina* set, const char* prefix, const char* property) {
        // A stand may have no set of a kind, so a null set is passed over like an empty one.
        for (int i = 0; set && i < set->ElementsCount(); ++i)
        {
            TElement* record = set->Get(i);
            if (!record)
                continue;
            const std::string number = Text(*record, property);
            // Records above the limit are left out before they are counted, so they do not change
            // the consistency.
            if (m_useMaxValue && forest::TextNaCele(number) > m_maxValue)
                continue;
            CompareItem(*record, prefix, number, odd, dil, por);
        }
    };
    // The prefixes are all four characters wide, like "PSK ", so the designations line up in the
    // lists.
    numbered(stand->GetBezlesiMN(), "BZL ", "BZL");
    numbered(stand->GetOstatniMN(), "OP  ", "OST");
    numbered(stand->GetJinyPozemekMN(), "JP  ", "JP");
}

void TCHeck_RUR_Ryx::CompareItem(TElement& item, const std::string& prefix, std::string designation,
                                 const std::string& odd, const std::string& dil, const std::string& por)
{
    Tgis_ForestModel& model = *GetForestModel();
    m_actualRUR = &item;
    ++m_compared;
    // Keeps the part before the first slash: "12a/1" becomes "12a". Without a slash find gives
    // npos and the whole text stays.
    if (m_ryxNoEtaz)
        designation = designation.substr(0, designation.find('/'));
    // Puts the group of this name under the current stand before the search, because FindSkupina
    // looks there; a group drawn under another stand would otherwise be reported as missing.
    if (m_ryxForcePorost)
        if (const auto found = m_subCompartmentGroups.find(designation); found != m_subCompartmentGroups.end())
            if (Tgis_Porost* stand = model.GetActualPorost())
                if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(found->second))
                    group->Set_Porost(stand);
    Tgis_PorostniSkupina* graphic = model.FindSkupina(designation);
    if (!graphic)
    {
        ++m_missing;
        AddMissing(prefix + odd + " " + dil + " " + por + " " + designation);
        return;
    }
    // Remembered by address. ReportUnmatchedAreas later looks the layer's elements up in this set,
    // so the layer must hold the same objects as the map.
    m_matched.insert(graphic);
    m_actualRyx = graphic;
    // Named as the missing records are, so the protocol reads the same designation in each list.
    const std::string pairName = prefix + odd + " " + dil + " " + por + " " + designation;
    // Stays null until the first difference, so a pair that agrees leaves no record and several
    // differences share one.
    TRectEntity* pair = nullptr;
    if (m_plocha)
    {
        const double descriptive = Real(item, "Plocha0");
        // Only a gap larger than the tolerance counts: 1.5 against 1.25 passes with a tolerance of
        // 0.25.
        if (std::fabs(graphic->GetPlocha() - descriptive) > m_tolerance)
            AddDifference(pair, pairName, *graphic,
                          "  PLOCHA L:" + Rounded(graphic->GetPlocha()) + " T:" + Rounded(descriptive));
    }
    if (m_vymera)
    {
        const double descriptive = Real(item, "Vymera");
        if (std::fabs(graphic->GetVymera() - descriptive) > m_tolerance)
            AddDifference(pair, pairName, *graphic,
                          "  VYMERA L:" + Rounded(graphic->GetVymera()) + " T:" + Rounded(descriptive));
    }
    if (m_kvalP)
    {
        const int descriptive = forest::TextNaCele(Text(item, "KVAL_P"));
        // Compared as whole numbers, with no tolerance.
        if (static_cast<int>(graphic->GetKVAL_P()) != descriptive)
            AddDifference(pair, pairName, *graphic,
                          "  KVAL_P L:" + std::to_string(graphic->GetKVAL_P()) + " T:" + std::to_string(descriptive));
    }
    // The script runs after the built-in checks and for matched records only, so both the
    // descriptive and the map element are set when it reads them.
    if (m_scriptLoaded && m_script)
        m_script->DoIt();
}

// Takes the pointer by reference: the first call creates the record and leaves it with the caller,
// and later calls for the same pair add their line to it.
void TCHeck_RUR_Ryx::AddDifference(TRectEntity*& pair, const std::string& name, TElement& graphic,
                                   const std::string& text)
{
    if (!pair)
    {
        pair = Named<TRectEntity>(name);
        if (auto* rect = dynamic_cast<TRectEntity*>(&graphic))
            pair->SetRect(rect->GetRect()->CreateDuplicate());
        m_differences->AddElement(pair);
    }
    pair->AddElement(Named<TOwnerElement>(text));
}

void TCHeck_RUR_Ryx::ReportUnmatchedAreas()
{
    TEntity* layer = GetDETLayer();
    for (int i = 0; layer && i < layer->ElementsCount(); ++i)
    {
        auto* area = dynamic_cast<TGeometryElement*>(layer->Get(i));
        // Elements without geometry are no areas and are passed over, as are those a descriptive
        // record has already matched.
        if (!area || !area->GetGeometry() || m_matched.count(area))
            continue;
        // The area's number is read from the start of its name, and a name without digits counts
        // as 0.
        if (m_useMaxValue && LeadingNumber(area->GetName()) >= m_maxValue)
            continue;
        std::string name;
        // Builds the same order as the other lists, compartment, sub-compartment and stand before
        // the name, but without a kind prefix.
        for (const char* property : {"Oddeleni", "DILEC", "Porost"})
            name += Text(*area, property) + " ";
        name += area->GetName();
        auto* entry = Named<TRectEntity>(name);
        entry->SetRect(area->GetRect()->CreateDuplicate());
        // The entry refers to the map's area; the area stays where it is.
        entry->AddElement(area);
        m_missingTax->AddElement(entry);
    }
    m_missingTax->Update();
}

// Reads the finished lists, so it must follow ReportUnmatchedAreas; called earlier, the last
// section would come out empty.
void TCHeck_RUR_Ryx::WriteProtocol()
{
    Protocol(*this, kLine);
    Protocol(*this, "Kontrola RUR Ryx");
    // The differences below give both sides' values by letter only.
    Protocol(*this, kSides);
    Protocol(*this, kLine);
    Protocol(*this, m_missingGraphic->GetName());
    Protocol(*this, " ");
    for (int i = 0; i < m_missingGraphic->ElementsCount(); ++i)
    {
        Protocol(*this, m_missingGraphic->Get(i)->GetName());
        // Messages are handled after every tenth line, so a long list does not block the program
        // while it is written.
        if (i % 10 == 9)
            kernel::PumpMessages();
    }
    Protocol(*this, m_differences->GetName());
    Protocol(*this, " ");
    for (int i = 0; i < m_differences->ElementsCount(); ++i)
    {
        auto* pair = dynamic_cast<TEntity*>(m_differences->Get(i));
        Protocol(*this, m_differences->Get(i)->GetName());
        // The lines under a pair are its single differences; an entry that is no TEntity gives
        // just its name.
        for (int d = 0; pair && d < pair->ElementsCount(); ++d)
            Protocol(*this, pair->Get(d)->GetName());
    }
    Protocol(*this, " ");
    Protocol(*this, m_missingTax->GetName());
    Protocol(*this, " ");
    for (int i = 0; i < m_missingTax->ElementsCount(); ++i)
        Protocol(*this, m_missingTax->Get(i)->GetName());
    Protocol(*this, kLine);
}
