/*
 * Carries values from the rows of a table into the stand groups of a forest model, or only
 * compares them. SynchronizeForest checks the columns, settles the LHC and starts a ForestRun,
 * which addresses one unit per row through the model's current-unit setters. Apply then writes or
 * compares the chosen columns on the group, or on the groups below a stand or sub-compartment.
 * Units reached are remembered, and the end report names those of the same level that no row
 * reached.
 */
#include "mapmodels/ForestTableSync.h"

#include "kernel/NumberText.h"
#include "kernel/PropertyRefusals.h"
#include "kernel/TQuickEntity.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "outside/zarvo/TAllSelector.h"
#include "space/TDynamicProperties.h"

#include <QString>

#include <set>
#include <string>
#include <vector>

namespace mapmodels::sync {

namespace {

// How deep a row's address goes. At the two upper levels one row serves all the groups below its
// unit.
enum class Level
{
    subCompartment,
    stand,
    group,
};

std::string S(std::int64_t value)
{
    return std::to_string(value);
}

/// The elements of the class below `root` in model order, as the selector of the condition language finds them.
std::vector<TElement*> AllBelow(TElement* root, const char* className)
{
    auto selector = kernel::MakeElement<TAllSelector>();
    selector->SetInput(root);
    selector->SetCondition(std::string("CLASS(") + className + ")");
    selector->DoIt();
    std::vector<TElement*> found;
    // The pointers are copied out of the selector's list; the elements stay in the model. With no
    // list the result is empty.
    if (const TQuickEntity* list = selector->GetFound())
        for (int i = 0; i < list->ElementsCount(); ++i)
            found.push_back(list->Get(i));
    return found;
}

// One pass over the table. The model, rows, options and sink are held by reference and must
// outlive it, and the counters and solved units are never reset, so an object serves a single run.
class ForestRun
{
public:
    ForestRun(Tgis_ForestModel& model, RowSource& rows, const ForestSyncOptions& options, Sink& sink,
              std::int32_t firstLhc)
        : m_model(model), m_rows(rows), m_o(options), m_sink(sink), m_firstLhc(firstLhc)
    {
        // A group column counts only together with a stand column: with the group column alone the
        // run works at sub-compartment level.
        m_level = !m_o.porost.empty() && !m_o.skupina.empty() ? Level::group
                  : !m_o.porost.empty()                       ? Level::stand
                                                              : Level::subCompartment;
    }

    Level GetLevel() const { return m_level; }
    void Run();

private:
    void Post(const std::string& line)
    {
        if (m_o.protocol)
            m_sink.Line(line);
    }
    bool SkippedGroup(const std::string& name) const
    {
        // With a limit of 100, group "101" is skipped and "100" is kept. Rows and end report share
        // this test, so a group skipped on purpose is not listed as unreached.
        return m_level == Level::group && m_o.skipGroupsAbove && kernel::StringToInteger(name) > m_o.skipValue;
    }
    void Row();
    void Apply(Tgis_PorostniSkupina& group);
    void EndReport();

    Tgis_ForestModel& m_model;
    RowSource& m_rows;
    const ForestSyncOptions& m_o;
    Sink& m_sink;
    std::int32_t m_firstLhc;
    Level m_level;
    // Holds units of the run's own level: the groups at group level, else the stand or
    // sub-compartment addressed, not the groups below it.
    std::set<const TElement*> m_solved;
    int m_missing = 0;
    int m_missingGroups = 0;
    std::string m_address;
};

void ForestRun::Run()
{
    const int count = m_rows.RecordCount();
    m_rows.First();
    m_sink.Progress(0, count);
    Post("Synchronizace lesa s tabulkou: " + m_o.tableName);
    Post("START****");
    for (; !m_rows.Eof(); m_rows.Next())
    {
        m_sink.Progress(m_rows.RecNo(), count);
        Row();
    }
    EndReport();
}

void ForestRun::Row()
{
    const std::int32_t lhc = m_o.lhc.empty() ? m_firstLhc : m_rows.Integer(m_o.lhc);
    const std::int32_t oddeleni = m_rows.Integer(m_o.oddeleni);
    const std::string dilec = m_rows.Text(m_o.dilec);
    const std::string porost = m_o.porost.empty() ? std::string() : m_rows.Text(m_o.porost);
    const std::string skupina = m_level == Level::group ? m_rows.Text(m_o.skupina) : std::string();
    // Leaves before the model is addressed, so a skipped row neither moves the current units nor
    // counts as missing.
    if (SkippedGroup(skupina))
        return;

    m_model.SetLHC_Cislo(lhc);
    // A row's address has no district, so the one still current is cleared before the compartment
    // number is set.
    m_model.SetActualLS(nullptr);
    m_model.SetOddeleni_Cislo(oddeleni);
    m_model.SetDilec_Name(dilec);
    if (m_level != Level::subCompartment)
        m_model.SetPorost_Name(porost);
    // At group level the target is the stand as well, so a missing stand is counted as such and
    // its group is not looked for.
    TElement* target =
        m_level == Level::subCompartment ? static_cast<TElement*>(m_model.GetActualDilec()) : m_model.GetActualPorost();
    m_address = S(lhc) + "," + S(oddeleni) + "," + dilec + "," + porost;
    if (!target)
    {
        ++m_missing;
        m_sink.Status("Nenalezeno " + S(m_missing) + " porostů");
        Post(" -RYX: " + m_address);
        return;
    }
    if (m_level == Level::group)
    {
        m_model.SetSkupina_Name(skupina);
        m_address += "," + skupina;
        if (Tgis_PorostniSkupina* group = m_model.GetActualSkupina())
        {
            Apply(*group);
            m_solved.insert(group);
            return;
        }
        ++m_missingGroups;
        m_sink.Status("Nenalezeno " + S(m_missingGroups) + " skupin");
        if (m_o.protocol)
        {
            Post(" -RYX: " + m_address);
            // While the protocol is written, the sink is pumped at the 50th, 100th, 150th missing
            // group and so on.
            if (m_missingGroups % 50 == 0)
                m_sink.Pump();
        }
        return;
    }
    m_solved.insert(target);
    for (TElement* below : AllBelow(target, "Tgis_PorostniSkupina"))
        if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(below))
            Apply(*group);
}

void ForestRun::Apply(Tgis_PorostniSkupina& group)
{
    if (group.GetNoProperties())
        group.SetProperties(kernel::NewElement<TDynamicProperties>());
    for (const FreePair& pair : m_o.pairs)
    {
        if (!pair.Active())
            continue;
        const std::string value = m_rows.Text(pair.column);
        if (!m_o.checkOnly)
        {
            group.SetPropertyStringByName(pair.property, value);
            continue;
        }
        const std::string current = group.GetPropertyStringByName(pair.property);
        // Compared as text without regard to case, not as numbers: "1" and "01" are reported as
        // different. QString is used so that accented letters fold too.
        if (QString::fromUtf8(current.c_str()).compare(QString::fromUtf8(value.c_str()), Qt::CaseInsensitive) != 0)
            Post(" !CHK: " + m_address + "  ::" + pair.property + ":: L: " + current + " D: " + value);
    }
}

void ForestRun::EndReport()
{
    const char* className = m_level == Level::group   ? "Tgis_PorostniSkupina"
                            : m_level == Level::stand ? "Tgis_Porost"
                                                      : "Tgis_Dilec";
    std::vector<TElement*> notSolved;
    // The set compares pointers, so a unit addressed by several rows counts once, and this class
    // must match the level at which Row filed its units.
    for (TElement* unit : AllBelow(&m_model, className))
        if (!m_solved.count(unit) && !SkippedGroup(unit->GetName()))
            notSolved.push_back(unit);
    if (m_o.protocol && !notSolved.empty())
    {
        Post(" -----");
        for (TElement* unit : notSolved)
        {
            // Built from the unit's own properties, since no row stands behind it; the address
            // grows by the stand and the group as the level goes down.
            std::string line = " -DB: " + unit->GetPropertyStringByName("LHC") + "," +
                               unit->GetPropertyStringByName("Oddeleni") + "," + unit->GetPropertyStringByName("Dilec");
            if (m_level != Level::subCompartment)
                line += "," + unit->GetPropertyStringByName("Porost");
            if (m_level == Level::group)
                line += "," + unit->GetPropertyStringByName("Skupina");
            Post(line);
        }
    }
    Post("END ****");
    Post("konec Synchronizace lesa");
}

} // namespace

// The tests run in order and the first that fails is returned with the name of the field it
// concerns. Compartment and sub-compartment columns are required; the LHC, stand and group columns
// may stay empty.
std::optional<Refusal> ValidateForestSync(bool tableOpen, const ForestSyncOptions& options)
{
    if (!tableOpen)
        return Refusal{kTableNotOpen, "ed_Table"};
    if (options.oddeleni.empty())
        return Refusal{std::string("Položka pro Oddělení") + kRequiredSuffix, "ed_ODD"};
    if (options.dilec.empty())
        return Refusal{std::string("Položka pro Dílec") + kRequiredSuffix, "ed_DIL"};
    if (auto refusal =
            ElementPropertyPair(Tgis_PorostniSkupina::StaticClass(), {options.pairs.begin(), options.pairs.end()}))
        return Refusal{*refusal, "Edit1"};
    return std::nullopt;
}

std::optional<std::string> SynchronizeForest(Tgis_ForestModel& model, RowSource& rows, const ForestSyncOptions& options,
                                             Sink& sink)
{
    std::vector<std::string> columns = {options.lhc, options.oddeleni, options.dilec, options.porost};
    // Without a stand column the group column is not used by the run, so it is not demanded of the
    // table either.
    if (!options.porost.empty())
        columns.push_back(options.skupina);
    for (const FreePair& pair : options.pairs)
        if (pair.Active())
            columns.push_back(pair.column);
    // Tested before the model is touched, so a table lacking a column changes nothing.
    if (auto missing = MissingColumn(rows, columns))
        return missing;
    std::int32_t firstLhc = 0;
    if (options.lhc.empty())
    {
        // Without an LHC column every row is taken to belong to the model's first LHC. An empty
        // model, or a first child that is no LHC, ends here with a message.
        auto* first = dynamic_cast<Tgis_LHC*>(model.ElementsCount() > 0 ? model.Get(0) : nullptr);
        if (!first)
            return std::string("Model LHC žádné LHC neobsahuje!!!");
        firstLhc = first->GetCislo();
        model.SetLHC_Cislo(firstLhc);
    }
    ForestRun run(model, rows, options, sink, firstLhc);
    // The level is worked out in the constructor, so the run is made before this test; making it
    // reads no rows and writes no values.
    if (options.checkOnly && run.GetLevel() != Level::group)
        return std::string("Kontrola funguje jen s adresací na úrovni PSK!");
    // A column holding a word where the property takes a number would show a box per row: the values refused are
    // said once, as the run's problem, after what could be written was.
    kernel::PropertyRefusals refusals;
    run.Run();
    // The summary is taken after the run, when the refusals of all its rows have been gathered.
    return IncompleteRun(options.tableName, rows, columns, refusals.Summary());
}

} // namespace mapmodels::sync
