// A forest unit read from FST files, written as the forest-plan XML with its stand map and compared with the map.
#include "ForestPlanFixture.h"

#include "exchange/forestplan/FstServices.h"
#include "exchange/forestplan/TCHeck_RUR_Ryx.h"
#include "kernel/TQuickEntity.h"
#include "testsupport/forest/FstFromRur98.h"

namespace {

using namespace forestplan_tests;
using TExportLHCtoXML = WriterFixture;

// Runs in two halves over the same unit and map: the export is counted element by element against
// the generator's own row counts, then the check compares the FST folder with the groups collected
// from that map.
TEST_F(TExportLHCtoXML, UnitReadFromFstFilesIsWrittenWithItsStandMapAndMatchesIt)
{
    testsupport::Rur98SetBuilder builder(folder / "sada");
    const testsupport::Rur98UnitCounts counts = testsupport::GenerateRur98Unit(builder);
    builder.Write();
    testsupport::WriteFstFolder(builder, folder / "fst");
    forest::InstallZdroje(std::make_unique<forestplan::SluzbyStandardu>(builder.Program()));
    celek->UrciZdroj(false, folder / "fst");
    // Stops the test here if another source was chosen, since everything below relies on the unit
    // being read from the FST folder.
    ASSERT_EQ(celek->GetZdroj(), ::TLesniCelek::kStandard98);
    celek->NactiCelek();
    testsupport::GraphicUnitLayout layout;
    // The map takes its unit code from the generated LHC row, so that both sides describe one
    // unit; stoi drops leading zeros.
    layout.lhc = std::stoi(builder.Rows("LHC").front().at("LHC_KOD"));
    testsupport::BuildGraphicUnit(*model, testsupport::Rur98Stands(builder), layout);
    writer->SetLesniCelek(celek.get());
    writer->SetRUR(true);
    writer->SetForestModel(model.get());
    writer->DoIt();
    EXPECT_EQ(writer->GetError(), 0) << writer->GetErrorText();
    const std::string text = Written();
    // The blank after each tag name keeps longer names out of the count: "<ODD " does not match
    // "<ODD_OBRAZ".
    EXPECT_EQ(Count(text, "<ODD "), counts.rows.at("ODDELENI"));
    EXPECT_EQ(Count(text, "<PSK "), counts.rows.at("PS"));
    EXPECT_EQ(Count(text, "<DRV "), counts.rows.at("DREVINA"));
    EXPECT_EQ(Count(text, "<BZL "), counts.rows.at("BEZLESI"));
    EXPECT_EQ(Count(text, "<JP "), counts.rows.at("JINE_POZ"));
    EXPECT_EQ(Count(text, "<OP "), 0) << "other areas have no file in the standard";
    EXPECT_EQ(XmllintDtdValid(), "");

    // The same unit against the same map: everything the descriptive data hold is on the map.
    auto layer = kernel::MakeElement<TQuickEntity>();
    // A std::function, because the lambda calls itself. A stand group is added and not searched
    // further; any other entity is descended into, and the remaining elements are skipped.
    std::function<void(TEntity&)> collect = [&](TEntity& entity) {
        for (int i = 0; i < entity.ElementsCount(); ++i)
            if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(entity.Get(i)))
                layer->AddElement(group);
            else if (auto* inner = dynamic_cast<TEntity*>(entity.Get(i)))
                collect(*inner);
    };
    collect(*model);
    auto check = kernel::MakeElement<TCHeck_RUR_Ryx>();
    check->SetForestModel(model.get());
    check->SetDETLayer(layer.get());
    check->SetRURDirectory(folder / "fst");
    check->Set_Plocha(false);
    check->DoIt();
    EXPECT_EQ(check->GetConsistency(), 100);
    auto* output = dynamic_cast<TEntity*>(check->GetOutput());
    ASSERT_NE(output, nullptr);
    auto* missing = dynamic_cast<TEntity*>(output->FindElementName("Chybí v Grafice"));
    // The list must exist even when nothing is missing, so an absent list cannot pass for an empty
    // one.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->ElementsCount(), 0);
    // The groups still hang in the model's tree, so the layer lets go of them before it is
    // destroyed.
    layer->Clear();
}

} // namespace
