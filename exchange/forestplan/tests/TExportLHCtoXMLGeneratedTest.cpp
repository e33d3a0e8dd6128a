// The forest-plan writer on forest units of the Rur98 generator: the table set loaded through its data module
// as the descriptive side, the generator's graphic side and map layers; the files are checked by xmllint and iconv.
#include "ForestPlanFixture.h"

namespace {

using namespace forestplan_tests;
using TExportLHCtoXML = WriterFixture;

// Exports generated forest units to XML and compares the number of elements in the file with the
// rows the generator says it wrote. UseGeneratedUnit() prepares both sides, the descriptive unit
// and the graphic model; the tests then add map layers, take one side away, enlarge the unit or
// leave out geometry before DoIt() writes the file. Written() returns the text for counting, while
// xmllint and iconv judge the file from outside. The xmllint helpers answer with a message, so an
// empty string means valid.
TEST_F(TExportLHCtoXML, GeneratedUnitWithEveryElementKindIsValid)
{
    testsupport::Rur98SetBuilder builder(folder / "sada");
    testsupport::Rur98UnitSize size;
    size.textLength = 20;
    const testsupport::Rur98UnitCounts counts = UseGeneratedUnit(builder, size);
    // The test owns the layers and the writer gets a plain pointer, so they have to live until
    // DoIt() has returned.
    const kernel::ElementPtr<TOwnerEntity> layers(testsupport::GeneratedMapLayers(kWest, kNorth, 1500, 300, 12));
    writer->SetLayers(layers.get());
    writer->SetKBONames("body");
    // The @ is part of the setting only: the exported KLO elements carry the name as "linie",
    // which the attribute check below expects.
    writer->SetKLONames("@linie");
    writer->SetKPONames("plochy");
    writer->SetKTONames("texty");
    writer->DoIt();
    const std::string text = Written();
    EXPECT_EQ(writer->GetError(), 0) << writer->GetErrorText();
    // The set loaded without a remark (the program's own code lists are not the set's concern).
    for (const std::string& message : notifier->Texts())
        EXPECT_EQ(message.find(builder.Data()), std::string::npos) << message;

    // The expected numbers come from the generator's own row counts, so they follow the default
    // unit size. at() throws if a table name is not there, where operator[] could not be used on a
    // const map and a silent zero would hide the mistake.
    const int groups = counts.rows.at("PS");
    const int storeys = counts.rows.at("ETAZ");
    const int trees = counts.rows.at("DREVINA");
    const int stands = counts.rows.at("POROST");
    // The tags include the character that follows the name. "<LHC " therefore does not also count
    // "<LHC_OBRAZ>", and "<PSK " does not count "<PSK_OBRAZ>".
    const struct
    {
        const char* tag;
        int count;
    } elements[] = {
        {"<LHC ", 1},
        {"<LHC_OBRAZ>", 1},
        {"<ODD ", counts.rows.at("ODDELENI")},
        {"<ODD_OBRAZ>", counts.rows.at("ODDELENI")},
        {"<DIL ", counts.rows.at("DILEC")},
        {"<DIL_OBRAZ>", counts.rows.at("DILEC")},
        {"<POR ", stands},
        {"<KAT ", counts.rows.at("PREKRYV")},
        {"<PSK ", groups},
        {"<PSK_OBRAZ>", groups},
        {"<ETZ ", storeys},
        // The felling storeys (every other one) carry an afforestation row.
        {"<ZAL ", storeys / 2},
        {"<DRV ", trees},
        {"<POS ", counts.rows.at("POSKOZ")},
        {"<BZL ", counts.rows.at("BEZLESI")},
        {"<BZL_OBRAZ>", counts.rows.at("BEZLESI")},
        {"<JP ", counts.rows.at("JINE_POZ")},
        {"<JP_OBRAZ>", counts.rows.at("JINE_POZ")},
        {"<OP ", counts.rows.at("OST_POZ")},
        {"<OP_OBRAZ>", counts.rows.at("OST_POZ")},
        {"<KBO ", 12},
        {"<KLO ", 12},
        {"<KPO ", 12},
        {"<KTO ", 12},
        {"<HS ", 3},
        {"<OU1 ", 3},
        {"<OU2 ", 3},
        {"<SCHU ", 1},
    };
    for (const auto& element : elements)
        EXPECT_EQ(Count(text, element.tag), element.count) << element.tag;
    // Only a lower bound is checked here, unlike the exact numbers in the table above.
    EXPECT_GE(Count(text, "<MZD "), 1);
    // The groups' outlines are their own squares, the land records' those of the groups of their numbers.
    EXPECT_EQ(text.find("GERROR"), std::string::npos);
    EXPECT_EQ(Attribute(text, "LHC", "LHC_NAZ"), (std::vector<std::string>{"Generovany celek"}));
    EXPECT_EQ(Attribute(text, "KLO", "L_"), (std::vector<std::string>(12, "linie")));
    EXPECT_EQ(XmllintValid(), "");
    EXPECT_EQ(XmllintDtdValid(), "");
    EXPECT_TRUE(IconvAccepts());
}

TEST_F(TExportLHCtoXML, GeneratedUnitFromEitherSourceAloneIsValid)
{
    testsupport::Rur98SetBuilder builder(folder / "sada");
    testsupport::Rur98UnitSize size;
    size.textLength = 20;
    const testsupport::Rur98UnitCounts counts = UseGeneratedUnit(builder, size);
    const int stands = counts.rows.at("POROST");
    // Each case expects error code 0 together with a text that names the absent side: one source
    // is enough for an export, and the text is a remark. Outlines come from the graphic side alone
    // and storeys from the descriptive side alone, so each case has a zero in one of the two
    // columns.
    const struct
    {
        const char* name;
        bool descriptive;
        bool graphic;
        const char* errorText;
        int outlines;
        int storeys;
    } cases[] = {
        {"descriptive only", true, false, " ! - Ryx !", 0, counts.rows.at("ETAZ")},
        // Each group and land number of a stand is one graphic group, written by the kind its number gives.
        {"graphic only", false, true, " ! - RUR !", counts.rows.at("PS"), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // UseGeneratedUnit() has connected both sides. Each pass sets both pointers again, so the
        // second case does not inherit what the first one took away.
        writer->SetLesniCelek(c.descriptive ? celek.get() : nullptr);
        writer->SetRUR(c.descriptive);
        writer->SetForestModel(c.graphic ? model.get() : nullptr);
        // The unit is loaded again before the descriptive run; the graphic run has no unit to
        // load.
        if (c.descriptive)
            celek->NactiCelek();
        writer->DoIt();
        const std::string text = Written();
        EXPECT_EQ(writer->GetError(), 0);
        EXPECT_EQ(writer->GetErrorText(), c.errorText);
        EXPECT_EQ(Count(text, "<POR "), stands);
        EXPECT_EQ(Count(text, "<PSK_OBRAZ>"), c.outlines);
        EXPECT_EQ(Count(text, "<ETZ "), c.storeys);
        EXPECT_EQ(XmllintValid(), "");
        EXPECT_EQ(XmllintDtdValid(), "");
        EXPECT_TRUE(IconvAccepts());
    }
}

TEST_F(TExportLHCtoXML, GeneratedUnitOfTwoThousandStandsIsValid)
{
    testsupport::Rur98SetBuilder builder(folder / "sada");
    testsupport::Rur98UnitSize size;
    // 20 compartments of 12 give 240 sub-compartments, so the 2000 stands cannot be spread evenly.
    // With one group and one land record per stand, the file must hold 2000 outlines of each kind.
    size.compartments = 20;
    size.subcompartmentsPerCompartment = 12;
    size.stands = 2000;
    size.groupsPerStand = 1;
    size.storeysPerGroup = 1;
    size.speciesPerStorey = 2;
    size.landPerStand = 1;
    size.textLength = 10;
    UseGeneratedUnit(builder, size);
    writer->DoIt();
    const std::string text = Written();
    EXPECT_EQ(writer->GetError(), 0) << writer->GetErrorText();
    EXPECT_EQ(Count(text, "<POR "), 2000);
    EXPECT_EQ(Count(text, "<PSK_OBRAZ>"), 2000);
    EXPECT_EQ(Count(text, "<BZL_OBRAZ>"), 2000);
    EXPECT_EQ(Count(text, "<ODD_OBRAZ>"), 20);
    EXPECT_EQ(XmllintValid(), "");
    EXPECT_EQ(XmllintDtdValid(), "");
    EXPECT_TRUE(IconvAccepts());
}

TEST_F(TExportLHCtoXML, GapsInTheGeneratedGraphicSide)
{
    testsupport::Rur98UnitSize size;
    size.textLength = 10;
    size.compartments = 3;
    size.stands = 9;
    // The two faults end differently. A group without geometry is marked in place and the export
    // goes on through compartment 3. A compartment absent from the graphic side ends the list
    // there: only 1 is written, although 3 is on the map.
    const struct
    {
        const char* name;
        std::set<std::string> groupsWithoutGeometry;
        std::set<int> compartmentsLeftOut;
        const char* errorText;
        std::vector<std::string> compartments;
    } cases[] = {
        {"a group without geometry", {"2a1 2"}, {}, " !  PSK: 2a1  2  No geometry !", {"1", "2", "3"}},
        {"a compartment left out", {}, {2}, " ! G ODD Error: 2 !", {"1"}},
    };
    int run = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case gets a folder of its own, "sada1" and "sada2", so no table of the first set
        // can reach the second.
        testsupport::Rur98SetBuilder builder(folder / ("sada" + std::to_string(++run)));
        // Fresh objects for both sides, made before the unit is generated; otherwise the second
        // case would add to the model of the first.
        model = kernel::MakeElement<Tgis_ForestModel>();
        celek = kernel::MakeElement<::TLesniCelek>();
        testsupport::GraphicUnitLayout layout;
        layout.groupsWithoutGeometry = c.groupsWithoutGeometry;
        layout.compartmentsLeftOut = c.compartmentsLeftOut;
        UseGeneratedUnit(builder, size, layout);
        writer->DoIt();
        const std::string text = Written();
        // Incomplete is still an outcome with a file: the text read above is what was written in
        // spite of the error.
        EXPECT_EQ(writer->GetError(), lhc_Incomplete);
        EXPECT_EQ(writer->GetErrorText(), c.errorText);
        EXPECT_EQ(Attribute(text, "ODD", "ODD"), c.compartments);
        EXPECT_EQ(Count(text, "GERROR"), static_cast<int>(c.groupsWithoutGeometry.size()));
        // Ties validity to the marker: the file with a GERROR fails the DTD check, while the one
        // cut short after compartment 1 still passes it.
        EXPECT_EQ(XmllintDtdValid().empty(), c.groupsWithoutGeometry.empty());
        EXPECT_TRUE(IconvAccepts());
    }
}

} // namespace
