// The data-entry grid's fill against the property texts read cell by cell: every cell shows what
// GetPropStringByName gives for its row's element and its column's property, and each row keeps its element,
// through a first fill, a fill after values changed and rows came and went, and over a set whose elements are of
// two classes (a column's property belongs to one of them only); an editor open on a cell takes what a fill brings.
#include "forest/forms/TStringGridMuj.h"

#include "forest/model/CodeRecords.h"
#include "forest/model/TLesniMnozina.h"
#include "forest/model/TVlastnosti.h"
#include "kernel/MessageDispatch.h"
#include "kernel/PublishedProperties.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// A set of codes with areas whose every third element also carries a share (the derived class), shown in a grid
/// with the derived class's columns.
struct PlochyVMrizce
{
    testsupport::ScopedQtApplication application;
    kernel::ElementPtr<TLesniMnozina> mnozina{kernel::MakeElement<TLesniMnozina>()};
    std::vector<TKodPlocha*> prvky;
    std::unique_ptr<TStringGridMuj> vlastniGrid{std::make_unique<TStringGridMuj>()};
    TStringGridMuj& grid = *vlastniGrid;

    PlochyVMrizce()
    {
        kernel::InstallElementDispatcher(application.Queue());
        mnozina->SetTridaPrvku(&TKodPlocha::StaticClass());
        for (int i = 0; i < 12; ++i)
            Pridej(i);
        grid.resize(600, 400);
        grid.NastavSloupce(TVlastnostiSloupcuMN::ProTridu(TKodPlochaZAST::StaticClass()));
    }
    // The grid's cell element frees itself once the messages posted to it have come.
    ~PlochyVMrizce()
    {
        vlastniGrid.reset();
        application.Queue().ProcessMessages();
    }

    TKodPlocha* Pridej(int i)
    {
        TKodPlocha* prvek = nullptr;
        if (i % 3 == 2)
        {
            auto* zast = kernel::NewElement<TKodPlochaZAST>();
            zast->SetZastPl(0.25 * i);
            prvek = zast;
        }
        else
            prvek = kernel::NewElement<TKodPlocha>();
        prvek->SetKod(i % 4 ? "K" + std::to_string(i) : "");
        prvek->SetPlocha(1.5 * i);
        mnozina->AddElement(prvek);
        prvky.push_back(prvek);
        return prvek;
    }
};

/// Every cell against the property read on its own, every row against its element.
void OcekavejTextyVlastnosti(TStringGridMuj& grid, const std::vector<TKodPlocha*>& prvky, const std::string& kdy)
{
    ASSERT_EQ(grid.rowCount(), static_cast<int>(prvky.size())) << kdy;
    for (int r = 0; r < grid.rowCount(); ++r)
    {
        EXPECT_EQ(grid.Prvek(r + 1), prvky[static_cast<std::size_t>(r)]) << kdy << ", row " << r;
        for (int c = 0; c < grid.columnCount(); ++c)
        {
            const std::string jmeno = grid.Sloupec(c) ? grid.Sloupec(c)->jmenoVlastnosti : std::string();
            const QTableWidgetItem* polozka = grid.item(r, c);
            ASSERT_NE(polozka, nullptr) << kdy;
            EXPECT_EQ(polozka->text().toStdString(), GetPropStringByName(prvky[static_cast<std::size_t>(r)], jmeno))
                << kdy << ", row " << r << ", column " << jmeno;
        }
    }
}

TEST(DataEntryGridFill, EveryCellShowsItsPropertyAcrossFillsAndElementClasses)
{
    PlochyVMrizce f;
    f.grid.NastavMnozinu(f.mnozina.get());
    const int zastPl = f.grid.SloupecVlastnosti("ZastPl");
    ASSERT_GE(zastPl, 0);
    EXPECT_EQ(f.grid.item(0, zastPl)->text(), "") << "a code without the share has no such property";
    EXPECT_NE(f.grid.item(2, zastPl)->text(), "") << "the derived class reads its share";
    OcekavejTextyVlastnosti(f.grid, f.prvky, "first fill");

    // Values change, an element goes from the middle and two come at the end: cells kept from the last fill take
    // the new texts, new cells their own.
    f.prvky[1]->SetKod("novy");
    f.prvky[5]->SetPlocha(99.75);
    kernel::Free(f.prvky[4]);
    f.prvky.erase(f.prvky.begin() + 4);
    f.Pridej(12);
    f.Pridej(14);
    f.grid.NaplnZMnoziny();
    OcekavejTextyVlastnosti(f.grid, f.prvky, "fill after changes");

    // Fewer rows, then more again.
    while (f.prvky.size() > 3)
    {
        kernel::Free(f.prvky.back());
        f.prvky.pop_back();
    }
    f.grid.NaplnZMnoziny();
    OcekavejTextyVlastnosti(f.grid, f.prvky, "fill after shrinking");
    for (int i = 20; i < 26; ++i)
        f.Pridej(i);
    f.grid.NaplnZMnoziny();
    OcekavejTextyVlastnosti(f.grid, f.prvky, "fill after growing");
}

TEST(DataEntryGridFill, ColumnsNamedLooselyOrNotAtAllShowWhatTheNameReads)
{
    struct Pripad
    {
        const char* jmeno;
    };
    for (const Pripad& p : {Pripad{"plocha"}, Pripad{"KOD"}, Pripad{""}, Pripad{"NEEXISTUJE"}})
    {
        PlochyVMrizce f;
        // The first visible column reads the property under the name given, whatever its case.
        auto* sloupec = f.grid.Sloupec(0);
        ASSERT_NE(sloupec, nullptr);
        sloupec->jmenoVlastnosti = p.jmeno;
        f.grid.NastavMnozinu(f.mnozina.get());
        OcekavejTextyVlastnosti(f.grid, f.prvky, std::string("column named \"") + p.jmeno + "\"");
    }
}

TEST(DataEntryGridFill, AnOpenEditorTakesTheValueAFillBrings)
{
    PlochyVMrizce f;
    f.grid.NastavMnozinu(f.mnozina.get());
    const int kod = f.grid.SloupecVlastnosti("Kod");
    f.grid.openPersistentEditor(f.grid.item(5, kod));
    auto* editor = qobject_cast<QLineEdit*>(f.grid.cellWidget(5, kod));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "K5");
    f.prvky[5]->SetKod("novy");
    f.prvky[7]->SetKod("jiny");
    f.grid.NaplnZMnoziny();
    EXPECT_EQ(editor->text(), "novy") << "the views are told of the cells a fill changed";
}

} // namespace
