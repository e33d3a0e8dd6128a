// A forest unit reads a Rur98 table set through a data module of its own: the header, the compartment list and
// the compartments one at a time in table order.
#include "forest/sources/Rur98Source.h"

#include "Rur98Environment.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/sources/SourceServices.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ZdrojRur98 = rur98test::Rur98Environment;

// The calls follow the order a unit is read in: header, list of compartments, then the walk.
// NaPrvniOddeleni has to come before the loop, because JeKonec and NactiOddeleni work on the
// position it sets.
TEST_F(ZdrojRur98, ReadsHeaderListAndCompartmentsInTableOrder)
{
    testsupport::Rur98SetBuilder set(m_root / "rur");
    testsupport::Rur98UnitSize size;
    size.compartments = 3;
    size.stands = 3;
    testsupport::GenerateRur98Unit(set, size);
    // The tables must be written before the source below is built on their location.
    set.Write();

    auto unit = kernel::MakeElement<TLesniCelek>();
    forest_sources::ZdrojRur98 source(*unit, set.Umisteni());
    EXPECT_EQ(source.AdresarDat(), set.Data());
    TLHC* header = unit->GetLHC();
    source.NactiHlavicku(*header);
    EXPECT_EQ(header->GetLHC_NAZ(), "Generovany celek");
    EXPECT_EQ(source.SeznamOddeleni(*header), (std::vector<std::string>{"1", "2", "3"}));

    source.NaPrvniOddeleni();
    std::vector<int> read;
    while (!source.JeKonec())
    {
        // The compartment comes back as a raw pointer. It is never added to the header here, so
        // the ElementPtr frees it at the end of each turn.
        kernel::ElementPtr<TOddeleni> compartment(source.NactiOddeleni());
        ASSERT_TRUE(compartment);
        read.push_back(compartment->GetODD());
    }
    EXPECT_EQ(read, (std::vector<int>{1, 2, 3}));
    // Past the last compartment the reading answers null rather than throwing.
    EXPECT_EQ(source.NactiOddeleni(), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ZdrojRur98, ServicesMakeOneOnlyForRur98Sets)
{
    forest_sources::SluzbyDatovychZdroju services;
    auto unit = kernel::MakeElement<TLesniCelek>();
    // These two kinds are answered with a null source and no exception, so a caller has to test
    // the result.
    EXPECT_EQ(services.VytvorZdroj(*unit, TLesniCelek::kRur97), nullptr);
    EXPECT_EQ(services.VytvorZdroj(*unit, TLesniCelek::kServerLHP), nullptr);
}

} // namespace
