// The table of the plan's attributes against the formats it names: every name it gives exists in that format's
// layout, every attribute of the plan's XML elements and every column of a Rur98 set has its row, and no name is
// given twice; the old plan names only items its reader reads.
#include "exchange/forestplan/FstDataReader.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/OwnerRecords.h"
#include "forest/model/PlanAttributes.h"
#include "forest/model/RuleSets.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/TPoskozeni.h"
#include "forest/model/TZalesneni.h"
#include "forest/sources/Rur98Layout.h"
#include "forest/sources/TUnivStareLHP.h"
#include "kernel/PublishedProperties.h"
#include "platform/Text.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using forest::plan::ElementKind;
using forest::plan::PlanAttribute;
using forest::plan::PlanAttributes;
namespace rur98 = forest_sources::rur98;

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Where(const PlanAttribute& row)
{
    return std::string(forest::plan::KindName(row.kind)) + "." + (row.property.empty() ? "-" : row.property);
}

/// The attributes of every element of the DTD the program ships.
std::map<std::string, std::set<std::string>> DtdAttributes()
{
    const std::string dtd = testsupport::ReadBytes(QUORDA_FOREST_PLAN_DTD);
    std::map<std::string, std::set<std::string>> elements;
    const std::regex list(R"(<!ATTLIST\s+(\w+)([^>]*)>)");
    const std::regex attribute(R"((\w+)\s+CDATA)");
    for (auto it = std::sregex_iterator(dtd.begin(), dtd.end(), list); it != std::sregex_iterator(); ++it)
    {
        const std::string body = (*it)[2];
        auto& names = elements[(*it)[1]];
        for (auto a = std::sregex_iterator(body.begin(), body.end(), attribute); a != std::sregex_iterator(); ++a)
            names.insert((*a)[1]);
    }
    return elements;
}

/// The class whose published properties a kind's rows name.
const kernel::ElementClass& ClassOf(ElementKind kind)
{
    switch (kind)
    {
    case ElementKind::Unit:
        return TLHC::StaticClass();
    case ElementKind::Compartment:
        return TOddeleni::StaticClass();
    case ElementKind::SubCompartment:
        return TDilec::StaticClass();
    case ElementKind::Stand:
        return TPorost::StaticClass();
    case ElementKind::Category:
        return TKategorie1::StaticClass();
    case ElementKind::SpecialStatus:
        return TZvlSt::StaticClass();
    case ElementKind::StandGroup:
        return TPorostniSkupina::StaticClass();
    case ElementKind::Storey:
        return TEtaz::StaticClass();
    case ElementKind::Afforestation:
        return TZalesneni::StaticClass();
    case ElementKind::Species:
        return TDrevina::StaticClass();
    case ElementKind::Damage:
        return TPoskozeni::StaticClass();
    case ElementKind::NonForest:
        return TBezlesi::StaticClass();
    case ElementKind::OtherLand:
        return TJinyPozemek::StaticClass();
    case ElementKind::OtherArea:
        return TOstatni::StaticClass();
    case ElementKind::Manager:
        return TOLH::StaticClass();
    case ElementKind::Owner:
        return Tmajetky::StaticClass();
    case ElementKind::ManagementSet:
        return TCisHs::StaticClass();
    case ElementKind::OrganisationLevel1:
    case ElementKind::OrganisationLevel2:
        return TOrgUr::StaticClass();
    case ElementKind::ProtectedForest:
        return TCisSCHU::StaticClass();
    case ElementKind::MzdRule:
        return TMZDHospSoub::StaticClass();
    }
    throw std::logic_error("kind without a class");
}

TEST(PlanAttributeTable, EveryRur98NameIsAColumnOfTheSetsLayoutFeedingTheRowsProperty)
{
    std::vector<std::string> faults;
    for (const PlanAttribute& row : PlanAttributes())
    {
        if (row.rur98.empty())
            continue;
        const std::string table(forest::plan::TableOf(row.rur98));
        const std::string column(forest::plan::ColumnOf(row.rur98));
        const rur98::TableLayout* layout = nullptr;
        try
        {
            layout = &rur98::Table(table);
        }
        catch (const std::out_of_range&)
        {
            faults.push_back(Where(row) + ": no table " + table);
            continue;
        }
        const rur98::Column* found = layout->Find(column);
        if (!found)
            found = layout->Find(column, rur98::Layout::Pre2011);
        if (!found)
        {
            faults.push_back(Where(row) + ": no column " + row.rur98);
            continue;
        }
        // A column that feeds a property of its own feeds the row's; proposal rows are the loader's matter.
        if (!found->property.empty() && !row.property.empty() && Upper(found->property) != Upper(row.property))
            faults.push_back(Where(row) + ": " + row.rur98 + " feeds " + found->property);
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST(PlanAttributeTable, EveryColumnOfARur98SetsPlanTablesHasARow)
{
    // The tables that hold no attribute of the plan: row numbers, thinning rules, names of places.
    const std::set<std::string> notThePlans = {"ID", "PROBIR", "KATASTRY", "ORGUR3", "KATASCEL"};
    std::vector<std::string> missing;
    for (const rur98::TableLayout& table : rur98::Tables())
    {
        if (notThePlans.count(Upper(table.name)))
            continue;
        for (const rur98::Column& column : table.columns)
        {
            // The links of the tree and the further species of one MZD rule, read with its first.
            // Columns only older sets have, and those written for other programs that read nothing back.
            if (!rur98::InLayout(column, rur98::Layout::Rur2011) ||
                (column.property.empty() && column.use == rur98::kWrite && Upper(table.name) == "ZVLST"))
                continue;
            if (column.property == "RId" || column.property == "Vazba" || Upper(column.name) == "ID" ||
                (Upper(table.name) == "MEL_DREV" && Upper(column.name).rfind("MEL_DR", 0) == 0 &&
                 Upper(column.name) != "MEL_DR1"))
                continue;
            if (forest::plan::FindByRur98(table.name + "." + column.name).empty())
                missing.push_back(table.name + "." + column.name);
        }
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST(PlanAttributeTable, TheXmlNamesAreTheAttributesOfThePlansElementsInTheDtd)
{
    const auto dtd = DtdAttributes();
    std::vector<std::string> faults;
    std::set<std::string> covered;
    for (const PlanAttribute& row : PlanAttributes())
    {
        const std::string element(forest::plan::XmlElement(row.kind));
        if (row.xml.empty())
            continue;
        if (element.empty() || !dtd.count(element) || !dtd.at(element).count(row.xml))
            faults.push_back(Where(row) + ": no attribute " + element + "@" + row.xml);
        covered.insert(element + "@" + row.xml);
    }
    // Every attribute of the plan's elements has its row; the elements of maps and parcels are not the plan's.
    for (const char* element : {"LHC", "ODD", "DIL", "POR", "KAT", "PSK", "ETZ", "ZAL", "DRV", "POS", "BZL", "JP",
                                "OP", "OLH", "HS", "OU1", "OU2", "SCHU", "MZD"})
    {
        ASSERT_TRUE(dtd.count(element)) << element;
        for (const std::string& attribute : dtd.at(element))
            if (!covered.count(std::string(element) + "@" + attribute))
                faults.push_back(std::string("no row for ") + element + "@" + attribute);
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// The XML's readers build an element named by its designation and dispatch on its tag: a kind without one would be
// read without a name, and a tag answering the wrong kind would fill the wrong class.
TEST(PlanAttributeTable, EachKindHasADesignationAndItsElementAnswersIt)
{
    const auto dtd = DtdAttributes();
    std::vector<std::string> faults;
    for (int i = 0; i <= static_cast<int>(ElementKind::MzdRule); ++i)
    {
        const auto kind = static_cast<ElementKind>(i);
        const std::string name(forest::plan::KindName(kind));
        const PlanAttribute* designation = forest::plan::DesignationOf(kind);
        if (!designation || designation->kind != kind)
        {
            faults.push_back(name + ": no designation");
            continue;
        }
        const std::string element(forest::plan::XmlElement(kind));
        if (element.empty())
            continue;
        if (forest::plan::KindOfXmlElement(element) != kind)
            faults.push_back(name + ": its element " + element + " answers another kind");
        // Every kind the XML has an element for carries its designation there.
        if (designation->xml.empty() || !dtd.count(element) || !dtd.at(element).count(designation->xml))
            faults.push_back(name + ": the designation is no attribute of " + element);
    }
    for (const char* other : {"", "KLO", "ODD_OBRAZ", "por", "Trumo"})
        if (forest::plan::KindOfXmlElement(other))
            faults.push_back(std::string("a kind for the element \"") + other + "\"");
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST(PlanAttributeTable, TheFstNamesAreColumnsTheStandardsReaderKnows)
{
    std::set<std::string> known;
    for (const char* name : TPrenasecZeStandarduData::kZnameSloupce)
        known.insert(Upper(name));
    std::vector<std::string> faults;
    for (const PlanAttribute& row : PlanAttributes())
        if (!row.fst.empty() && !known.count(Upper(row.fst)))
            faults.push_back(Where(row) + ": " + row.fst);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// The old plan's reader copies the items a row names into its property: a name the reader does not publish, or a
// row of a kind it never builds, would be read from nowhere.
TEST(PlanAttributeTable, TheOldPlanNamesItemsItsReaderReadsForKindsItBuilds)
{
    const kernel::PropertyList& items = kernel::PropertiesOf(TUnivStareLHP::StaticClass());
    const std::set<ElementKind> built = {ElementKind::Unit,   ElementKind::Compartment, ElementKind::SubCompartment,
                                         ElementKind::Stand,  ElementKind::Category,    ElementKind::StandGroup,
                                         ElementKind::Storey, ElementKind::Species,     ElementKind::Afforestation,
                                         ElementKind::Damage};
    std::vector<std::string> faults;
    for (const PlanAttribute& row : PlanAttributes())
    {
        if (row.lhp160.empty())
            continue;
        if (!built.count(row.kind) || row.property.empty())
            faults.push_back(Where(row) + ": the reader builds no such value");
        std::istringstream names(row.lhp160);
        for (std::string name; names >> name;)
        {
            // The items of the record, the unit's columns of the code list's table of units, the stand's
            // description record.
            const bool item = name.size() > 1 && name[0] == 'D' && items.IndexOf(name) >= 0 &&
                              name.find_first_not_of("0123456789", 1) == std::string::npos;
            const bool codeList = row.kind == ElementKind::Unit && forest::plan::TableOf(name) == "SEZLHC00";
            const bool description = name == "TLH" && row.type == forest::plan::ValueType::Lines;
            if (!item && !codeList && !description)
                faults.push_back(Where(row) + ": " + name);
        }
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST(PlanAttributeTable, EveryPropertyIsPublishedByItsKindsClass)
{
    std::vector<std::string> faults;
    for (const PlanAttribute& row : PlanAttributes())
    {
        if (row.property.empty())
            continue;
        const kernel::PropertyList& properties = kernel::PropertiesOf(ClassOf(row.kind));
        if (properties.IndexOf(row.property) < 0)
            faults.push_back(Where(row));
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST(PlanAttributeTable, NoNameIsGivenTwiceAndEveryChangeSaysWhy)
{
    std::set<std::string> properties;
    std::set<std::string> xml;
    std::set<std::string> columns;
    std::vector<std::string> faults;
    for (const PlanAttribute& row : PlanAttributes())
    {
        const std::string kind(forest::plan::KindName(row.kind));
        if (!row.property.empty() && !properties.insert(kind + "." + Upper(row.property)).second)
            faults.push_back("property twice: " + Where(row));
        if (!row.xml.empty() && !xml.insert(kind + "@" + row.xml).second)
            faults.push_back("XML attribute twice: " + Where(row) + " " + row.xml);
        // Rows of proposals of every kind share the columns of their one table.
        if (!row.rur98.empty() && Upper(std::string(forest::plan::TableOf(row.rur98))) != "NAVRH" &&
            !columns.insert(Upper(row.rur98)).second)
            faults.push_back("Rur98 column twice: " + Where(row) + " " + row.rur98);
        if ((row.change == forest::plan::RoundTripChange::None) != row.why.empty())
            faults.push_back("a change without its reason or a reason without a change: " + Where(row));
        // A value a Rur98 set keeps that the XML has no place for is lost on the road, and its row says so.
        if (!row.rur98.empty() && row.xml.empty() && row.change == forest::plan::RoundTripChange::None)
            faults.push_back("lost on the road through the XML without a word: " + Where(row));
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

} // namespace
