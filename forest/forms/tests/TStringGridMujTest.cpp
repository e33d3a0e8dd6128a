// The data-entry grid driven offscreen: typing rules per column kind, the "$" key, Enter under the cursor rules,
// deferred cell actions and the painting of cell texts.
#include "forest/forms/TStringGridMuj.h"

#include "forest/forms/ForestFormsPackage.h"
#include "forest/forms/GridCellPainter.h"
#include "forest/forms/TZapisPorostu.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/TVlastnosti.h"
#include "forest/sources/ForestSourcesPackage.h"
#include "forest/sources/PohybKurzoru.h"
#include "testsupport/forest/StandViewFixture.h"
#include "kernel/MessageDispatch.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

/// A form with the grid "Grid1" over the storey's species (code, share, basal area) and an edit "Edit2".
struct Formular
{
    // The application is declared before the window and the model, so it is created first and
    // destroyed after them.
    testsupport::ScopedQtApplication application;
    stand_view_test::Pohled p;
    kernel::ElementPtr<TOwnerEntity> model{kernel::MakeElement<TOwnerEntity>()};
    TOwnerEntity* pravidla = nullptr;
    TDrevina* sm = nullptr;
    TDrevina* bk = nullptr;
    QWidget okno;
    TStringGridMuj* grid = nullptr;
    QLineEdit* edit2 = nullptr;

    Formular()
    {
        ForestSources_Initialize();
        ForestForms_Initialize();
        sm = p.Drevina("SM", 60);
        bk = p.Drevina("BK", 40);
        sm->VytvorVlastnosti();
        bk->VytvorVlastnosti();
        // Ownership passes from the fixture to the model, which leaves p.u.unit empty. Reach the
        // storey through p.u.etaz from here on.
        model->AddElement(p.u.unit.release());
        // The grid looks for its cursor rules under this name in the model. The element stays
        // empty until a test adds fields with Pole, and with no rules Enter simply goes to the
        // next column.
        pravidla = kernel::NewElement<TPohybKurzoru>();
        pravidla->SetName("PohybKurzoru");
        model->AddElement(pravidla);

        auto* layout = new QVBoxLayout(&okno);
        grid = new TStringGridMuj(&okno);
        grid->setObjectName("Grid1");
        grid->NastavObjektovyModel(model.get());
        edit2 = new QLineEdit(&okno);
        edit2->setObjectName("Edit2");
        layout->addWidget(grid);
        layout->addWidget(edit2);

        TVlastnostiSloupcuMN* sloupce = TVlastnostiSloupcuMN::ProTridu(TDrevina::StaticClass());
        const std::set<std::string> ukazane{"DR_ZKR", "ZAST", "VYCETNI_ZAKLADNA"};
        for (int i = 0; i < sloupce->ElementsCount(); ++i)
            if (auto* s = dynamic_cast<TVlastnostiSloupcu*>(sloupce->Get(i)))
            {
                // Three properties become columns. DR_ZKR is of kind 'A' and takes letters, ZAST
                // of kind 'I' takes whole numbers, and VYCETNI_ZAKLADNA of kind 'F' takes numbers
                // with at most two decimals.
                s->viditelny = ukazane.count(s->jmenoVlastnosti) > 0;
                s->druhHodnoty = s->jmenoVlastnosti == "DR_ZKR" ? 'A' : s->jmenoVlastnosti == "ZAST" ? 'I' : 'F';
                s->maxDesetin = 2;
            }
        grid->NastavSloupce(sloupce);
        grid->NastavMnozinu(p.u.etaz->GetDrevinaMN());
        kernel::InstallElementDispatcher(application.Queue());
        okno.resize(500, 300);
        okno.show();
        okno.activateWindow();
        // Qt gives keyboard focus only within an active window, so the tests that type or read
        // focusWidget() depend on this wait.
        EXPECT_TRUE(testsupport::ProcessEventsUntil([&] { return okno.isActiveWindow(); }));
        grid->setFocus();
    }
    // Cell messages still pending are delivered while the grid and the model live.
    ~Formular()
    {
        application.Queue().ProcessMessages();
        // The grid goes before its parent window and the model. Qt takes a deleted child off its
        // parent, so okno does not delete it again; the second pass then delivers whatever the
        // deletion has left in the queue.
        delete grid;
        application.Queue().ProcessMessages();
    }
    int Sloupec(const char* vlastnost) const { return grid->SloupecVlastnosti(vlastnost); }
    // Adds an empty rule field. The key joins the grid's object name and the property, as in
    // "Grid1#ZAST"; the field belongs to pravidla, so the caller only fills it.
    TOwnerEntity* Pole(const std::string& klic)
    {
        auto* pole = kernel::NewElement<TOwnerEntity>();
        pole->SetName(klic);
        pravidla->AddElement(pole);
        return pole;
    }
};

bool JeModra(TObecnyLesniPrvek* prvek, const char* vlastnost)
{
    return forest::JeBarvaModra(prvek->BarvaVlastnosti(vlastnost));
}

TEST(TStringGridMuj, RowsAndColumnsFollowTheSet)
{
    Formular f;
    ASSERT_EQ(f.grid->rowCount(), 2);
    ASSERT_EQ(f.grid->columnCount(), 3);
    // Prvek and LRow count rows from 1, item() and rowCount() work with Qt's rows from 0. Row 1
    // here and item(1, ...) below are therefore different species.
    EXPECT_EQ(f.grid->Prvek(1), f.sm);
    EXPECT_EQ(f.grid->item(1, f.Sloupec("zast"))->text(), "40") << "property names without regard to case";
    // VYSKA is not among the shown columns, and the answer for that is -1, not an error.
    EXPECT_EQ(f.grid->SloupecVlastnosti("VYSKA"), -1);
    EXPECT_EQ(f.grid->RadekAktualnihoPrvku(), 2) << "the species added last is current";
}

TEST(TStringGridMuj, MarkedOnlyModeAndThePinnedElementChooseTheRows)
{
    Formular f;
    f.sm->SetOznaceny(false);
    // Switching the mode refills the grid at once, whereas a later change of a mark waits for
    // NaplnZMnoziny.
    f.grid->SetJenOznacene(true);
    ASSERT_EQ(f.grid->rowCount(), 1);
    EXPECT_EQ(f.grid->Prvek(1), f.bk);
    f.sm->SetOznaceny(true);
    f.grid->NaplnZMnoziny();
    ASSERT_EQ(f.grid->rowCount(), 2) << "rows follow the marks at the next fill, in the set's order";
    EXPECT_EQ(f.grid->Prvek(1), f.sm);
    f.grid->SetJenOznacene(false);

    // The set's current element is BK; a pinned SM keeps its row current through every fill.
    f.grid->SetPevnyPrvek(f.sm);
    f.grid->NaplnZMnoziny();
    EXPECT_EQ(f.grid->LRow(), 1);
    // Pinning moves only the grid's own row; the set's current element stays BK, in row 2.
    EXPECT_EQ(f.grid->RadekAktualnihoPrvku(), 2);
    f.grid->SetPevnyPrvek(nullptr);
    f.grid->NaplnZMnoziny();
    EXPECT_EQ(f.grid->LRow(), 2);
}

TEST(TStringGridMuj, TypedValuesAreCheckedByTheColumnKind)
{
    struct Case
    {
        const char* vlastnost;
        const char* text;
        bool prijat;
    };
    // "1,234" has one decimal too many. Both the comma and the point are accepted as the decimal
    // mark, and an empty text is a valid way to clear a value.
    const Case cases[] = {
        {"ZAST", "1a", false},          {"ZAST", "35", true},   {"VYCETNI_ZAKLADNA", "1,234", false},
        {"VYCETNI_ZAKLADNA", "1,23", true}, {"VYCETNI_ZAKLADNA", "1.23", true}, {"VYCETNI_ZAKLADNA", "x", false},
        {"DR_ZKR", "S-M", true},        {"DR_ZKR", "S1", false}, {"ZAST", "", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.vlastnost) + " " + c.text);
        // A new form for each case, so that a colour or an edited mark left by an accepted value
        // cannot pass for the result of the next.
        Formular f;
        // Cleared because preparing the species may already have set the mark; afterwards it can
        // come only from PrijmiText.
        f.sm->SetBylEditovan(false);
        const int sloupec = f.Sloupec(c.vlastnost);
        const QString pred = f.grid->item(0, sloupec)->text();
        // The counter keeps running, so only its growth during this one call is compared.
        const int pipnutiPred = f.p.Pipnuti();
        EXPECT_EQ(f.grid->PrijmiText(1, sloupec, c.text), c.prijat);
        // A refused text leaves the cell as it was, and an accepted one stays exactly as typed, so
        // "1,23" keeps its comma.
        EXPECT_EQ(f.grid->item(0, sloupec)->text(), c.prijat ? QString(c.text) : pred);
        EXPECT_EQ(f.p.Pipnuti() - pipnutiPred, c.prijat ? 0 : 32);
        EXPECT_EQ(JeModra(f.sm, c.vlastnost), c.prijat) << "a refused value is not entered by hand";
        EXPECT_EQ(f.sm->GetBylEditovan(), c.prijat);
    }
}

TEST(TStringGridMuj, TypingAndEnterWriteTheValueAndMoveToTheNextColumn)
{
    Formular f;
    const int zast = f.Sloupec("ZAST");
    f.grid->setCurrentCell(0, zast);
    // The first key opens the cell editor and is its first character. The editor then has the
    // focus, so the "5" and Enter go to it and the value becomes 75.
    QTest::keyClicks(f.grid, "7");
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "5");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(f.sm->GetZAST(), 75);
    EXPECT_TRUE(JeModra(f.sm, "ZAST"));
    EXPECT_EQ(f.grid->currentColumn(), zast + 1) << "no rules: the next column";
    EXPECT_EQ(f.p.u.etaz->GetDrevina(), f.sm) << "the row's element became current";
}

TEST(TStringGridMuj, DollarTogglesTheHandEnteredColour)
{
    Formular f;
    const int zast = f.Sloupec("ZAST");
    f.grid->setCurrentCell(0, zast);
    QTest::keyClick(f.grid, '$');
    EXPECT_TRUE(JeModra(f.sm, "ZAST"));
    // The first press has already moved the cursor one column on, so the cell has to be chosen
    // again before the second.
    f.grid->setCurrentCell(0, zast);
    QTest::keyClick(f.grid, '$');
    EXPECT_EQ(f.sm->BarvaVlastnosti("ZAST"), forest::clYellow);
    EXPECT_EQ(f.grid->currentColumn(), zast + 1) << "each press also runs the Enter handling";
}

TEST(TStringGridMuj, EnterFollowsTheRulesAndDefersTheActions)
{
    Formular f;
    f.p.u.etaz->SetETAZ_PS(1.75);
    // The field gets a jump and an action, both with the condition VZDY. Enter in ZAST of Grid1
    // should move the focus to the target of the jump and put the action in the queue.
    TOwnerEntity* pole = f.Pole("Grid1#ZAST");
    auto* skok = kernel::NewElement<TPodminkaSkoku>();
    skok->SetPodminka("VZDY::NAPRED");
    pole->AddElement(skok);
    auto* cil = kernel::NewElement<TOkynkoTlacitko>();
    // The part before '#' names the control. It is written "edit2" while the control is "Edit2",
    // so the match must ignore case.
    cil->SetName("edit2#X");
    skok->AddElement(cil);
    auto* akce = kernel::NewElement<TAkcePoEntru>();
    akce->SetPodminka("VZDY");
    akce->SetName("NavrhniPror");
    pole->AddElement(akce);

    f.grid->setCurrentCell(0, f.Sloupec("ZAST"));
    QTest::keyClick(f.grid, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.edit2);
    // The focus has moved already, yet PRO_P is still 0. Only ProcessMessages below runs the
    // action, which sets it to the 1.75 given to the storey as ETAZ_PS.
    EXPECT_DOUBLE_EQ(f.p.u.etaz->GetPRO_P(), 0) << "the after-Enter action waits for the event to end";
    f.application.Queue().ProcessMessages();
    EXPECT_DOUBLE_EQ(f.p.u.etaz->GetPRO_P(), 1.75);
}

TEST(TStringGridMuj, RemovingTheLastRowMakesTheNewLastCurrent)
{
    Formular f;
    f.grid->SetLRow(2);
    f.grid->UberRadek();
    EXPECT_EQ(f.grid->rowCount(), 1);
    EXPECT_EQ(f.grid->LRow(), 1);
    // The row is taken out of the storey's set as well, not just out of the picture.
    EXPECT_EQ(f.p.u.etaz->GetDrevinaMN()->GetPocetPrvku(), 1);
}

TEST(TStringGridMuj, ReadOnlyGridTakesNoText)
{
    Formular f;
    f.grid->SetPouzeCteni(true);
    EXPECT_TRUE(f.grid->PouzeCteni());
    // The same text is accepted once the lock is lifted, so it is the read-only state that refuses
    // it here and not the column's rules.
    EXPECT_FALSE(f.grid->PrijmiText(1, f.Sloupec("ZAST"), "5"));
    f.grid->SetPouzeCteni(false);
    EXPECT_TRUE(f.grid->PrijmiText(1, f.Sloupec("ZAST"), "5"));
}

TEST(TStringGridMuj, CellTextsBreakShrinkAndGrow)
{
    testsupport::ScopedQtApplication application;
    const QFont pismo("Arial CE", 10);
    // The marker "@$&" inside a text breaks the line and is not drawn itself. At a width of 200
    // neither word needs a further break.
    EXPECT_EQ(forest_forms::RadkyTextu("smrk@$&buk", pismo, 200), QStringList({"smrk", "buk"}));
    const QString dlouhy = "velmi dlouhý text poznámky k porostu, který se nevejde";
    // The text cannot fit into 40 by 18 even when smaller, so this shows where the shrinking from
    // 10 points stops: at 7.
    EXPECT_EQ(forest_forms::ZmensenePismo(dlouhy, pismo, QRect(0, 0, 40, 18)).pointSize(), 7);
    EXPECT_GT(forest_forms::RadkyTextu(dlouhy, pismo, 80).size(), 1) << "too wide: broken at blanks";
    EXPECT_EQ(forest_forms::BarvaQt(forest::clAqua), QColor(0, 255, 255));

    Formular f;
    f.grid->SetAutomatickeVysky(true);
    const int vyska = f.grid->rowHeight(0);
    // A narrow column forces the long text onto several lines; the short text of the other row
    // still fits.
    f.grid->setColumnWidth(0, 30);
    f.sm->SetDR_ZKR("SM");
    f.grid->item(0, 0)->setText("");
    auto* s = f.grid->Sloupec(0);
    s->maxDelka = 0;
    // Written to the item directly, past PrijmiText, so the species keeps "SM" and the next fill
    // brings the short text back.
    f.grid->item(0, 0)->setText(dlouhy);
    // The height is adjusted while the cell is painted, so the test has to force a paint and let
    // the events that follow run before it measures.
    f.grid->viewport()->repaint();
    QApplication::processEvents();
    EXPECT_GT(f.grid->rowHeight(0), vyska) << "drawn, the row grows to its text";
    EXPECT_EQ(f.grid->rowHeight(1), vyska) << "a row whose texts fit keeps the default height";
    f.grid->NaplnZMnoziny();
    EXPECT_EQ(f.grid->rowHeight(0), vyska) << "a changed row starts again from the default height";
    f.grid->item(0, 0)->setText(dlouhy);
    f.grid->resizeRowToContents(0);
    EXPECT_GT(f.grid->rowHeight(0), vyska) << "with automatic heights the row grows";
}

} // namespace

namespace {

TEST(TZapisPorostu, TheWindowShowsTheSpeciesOfTheFirstStorey)
{
    testsupport::ScopedQtApplication application;
    kernel::InstallElementDispatcher(application.Queue());
    stand_view_test::Pohled p;
    ForestForms_Initialize();
    p.Drevina("SM", 60);
    p.Drevina("BK", 40);
    {
        // Without a unit as input the tool must end with error 1; no handler is waiting here to
        // close a window.
        kernel::ElementPtr<TZapisPorostu> bezCelku(kernel::MakeElement<TZapisPorostu>());
        bezCelku->DoIt();
        EXPECT_EQ(bezCelku->GetError(), 1);
    }
    // -1 cannot be a row count, so it would reveal that the timer never got to a table.
    int radky = -1;
    QString titulek;
    // DoIt does not return while its window is open. The timer is set beforehand and fires inside
    // the window's own event loop, where it reads the title and the rows and closes the window.
    QTimer::singleShot(0, [&] {
        QWidget* okno = QApplication::activeModalWidget();
        ASSERT_NE(okno, nullptr);
        titulek = okno->windowTitle();
        for (QTableWidget* tabulka : okno->findChildren<QTableWidget*>())
            radky = tabulka->rowCount();
        okno->close();
    });
    kernel::ElementPtr<TZapisPorostu> nastroj(kernel::MakeElement<TZapisPorostu>());
    // The unit is only lent here: get() leaves the ownership with p, which is declared earlier and
    // so outlives the tool.
    nastroj->SetInput(p.u.unit.get());
    nastroj->DoIt();
    EXPECT_EQ(nastroj->GetError(), 0);
    EXPECT_EQ(titulek, QString::fromUtf8(TZapisPorostu::kTitulek));
    EXPECT_EQ(radky, 2);
    // Delivers the messages left by the closed window while the unit and the tool still exist.
    application.Queue().ProcessMessages();
}

} // namespace
