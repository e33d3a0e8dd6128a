// The cursor rules of the data-entry forms: jump targets, actions run by their conditions, and the focus moved
// through the installed service.
#include "forest/sources/PohybKurzoru.h"

#include "forest/model/SetFiles.h"
#include "forest/sources/ForestSourcesPackage.h"
#include "testsupport/forest/StandViewFixture.h"
#include "kernel/TOwnerEntity.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using forest_sources::PravidlaKurzoru;

/// An object model with the stand-view fixture's unit and a rule tree to fill.
struct Model
{
    // The fixture's unit moves into the model below, but p.u.etaz still points to its storey, so
    // tests change the values that conditions read through it.
    stand_view_test::Pohled p;
    kernel::ElementPtr<TOwnerEntity> model{kernel::MakeElement<TOwnerEntity>()};
    TOwnerEntity* strom = nullptr;

    Model()
    {
        ForestSources_Initialize();
        model->AddElement(p.u.unit.release());
        strom = kernel::NewElement<TPohybKurzoru>();
        strom->SetName("PohybKurzoru");
        model->AddElement(strom);
    }
    // Adds a node named by the key; its children are the rules, and their order matters to the
    // jump search.
    TOwnerEntity* Pole(const std::string& klic)
    {
        auto* pole = kernel::NewElement<TOwnerEntity>();
        pole->SetName(klic);
        strom->AddElement(pole);
        return pole;
    }
    // Hangs a rule under a field. For a jump rule the last argument names a child element that
    // stands for the target; for an action rule it becomes the rule's own name, which is the
    // action to run. The condition of a jump rule may carry its direction after a double colon.
    template <class T = TPodminkaSkoku>
    T* Pravidlo(TOwnerEntity* pole, const std::string& podminka, const std::string& jmenoNeboCil = "")
    {
        auto* pravidlo = kernel::NewElement<T>();
        pravidlo->SetPodminka(podminka);
        pole->AddElement(pravidlo);
        // The type is compared exactly, so the action rules take the other branch although they
        // share the base class. An empty target leaves a jump rule without a child.
        if constexpr (std::is_same_v<T, TPodminkaSkoku>)
        {
            if (!jmenoNeboCil.empty())
            {
                auto* cil = kernel::NewElement<TOkynkoTlacitko>();
                cil->SetName(jmenoNeboCil);
                pravidlo->AddElement(cil);
            }
        }
        else
            pravidlo->SetName(jmenoNeboCil);
        return pravidlo;
    }
    // The result works on a bare pointer to the model, so it must not outlive this object.
    PravidlaKurzoru Pravidla() { return PravidlaKurzoru(model.get()); }
};

/// A form of named components; records where the focus went.
class FormularFokusu : public forest_sources::FocusService
{
public:
    struct Komponenta
    {
        std::string jmeno;
        bool okno;
    };
    std::vector<Komponenta> komponenty;
    struct Zaostreni
    {
        int index;
        std::string vlastnost;
        bool rozbal;
    };
    std::vector<Zaostreni> zaostreni;

    // The form pointer is ignored throughout this class, so a test can pass the address of
    // anything.
    int PocetKomponent(void*) override { return static_cast<int>(komponenty.size()); }
    std::string JmenoKomponenty(void*, int i) override { return komponenty[i].jmeno; }
    bool JeOknem(void*, int i) override { return komponenty[i].okno; }
    void Zaostri(void*, int i, const std::string& vlastnost, bool rozbal) override
    {
        zaostreni.push_back({i, vlastnost, rozbal});
    }
};

/// Installs a form service for the test and hands it back afterwards.
struct InstalovanyFormular
{
    // The installed service owns this object; the bare pointer only lets the test fill and inspect
    // it. It must be declared before predchozi, whose initializer wraps it, and it is not to be
    // used once the destructor has put the former service back.
    FormularFokusu* formular = new FormularFokusu;
    std::unique_ptr<forest_sources::FocusService> predchozi{
        forest_sources::InstallSluzbaFokusu(std::unique_ptr<forest_sources::FocusService>(formular))};
    ~InstalovanyFormular() { forest_sources::InstallSluzbaFokusu(std::move(predchozi)); }
};

// The text before the separator is kept as it is, trailing blank included, while the direction
// loses its blanks and is put in capitals: " na pred " gives "NAPRED".
TEST(TPodminkaSkoku, ConditionAndDirectionSplitAtTheDoubleColon)
{
    TPodminkaSkoku pravidlo;
    pravidlo.SetPodminka("VEK > 40 :: na pred ");
    EXPECT_EQ(pravidlo.Podminka(), "VEK > 40 ");
    EXPECT_EQ(pravidlo.Smer(), "NAPRED");
    // Set on the same object on purpose: a text without a separator must also clear the earlier
    // "NAPRED".
    pravidlo.SetPodminka("VZDY");
    EXPECT_EQ(pravidlo.Smer(), "");
}

TEST(TPodminkaSkoku, JumpTargetsByPass)
{
    Model m;
    m.p.u.etaz->SetVEK(50);
    TOwnerEntity* pole = m.Pole("Grid1#VEK");
    m.Pravidlo(pole, "VZDY::NAPRED", "Edit2#X");
    EXPECT_EQ(m.Pravidla().NajdiCilSkoku("grid1#vek", 0), "Edit2#X") << "keys match without regard to case";
    EXPECT_EQ(m.Pravidla().NajdiCilSkoku("Grid1#VEK", 1), "") << "pass 1 stops at a forward rule";
    // Asked before the field is added below: a field without rules gives kBezPravidel, which
    // differs from the empty string for rules that yield no target.
    EXPECT_EQ(m.Pravidla().NajdiCilSkoku("Grid1#ZAKM", 0), forest_sources::kBezPravidel);

    // A first rule of another direction hides every later one from pass 0.
    TOwnerEntity* druhe = m.Pole("Grid1#ZAKM");
    // With VEK at 50 this condition holds, so pass 1 gives "Edit3". Pass 0 gives nothing, although
    // the next rule is a forward one that always holds.
    m.Pravidlo(druhe, "VEK > 40::ZPET", "Edit3");
    m.Pravidlo(druhe, "VZDY::NAPRED", "Edit4");
    EXPECT_EQ(m.Pravidla().NajdiCilSkoku("Grid1#ZAKM", 0), "");
    EXPECT_EQ(m.Pravidla().NajdiCilSkoku("Grid1#ZAKM", 1), "Edit3") << "the condition reads the unit's storey";
    // At 30 the first condition fails, and the forward rule after it offers pass 1 no target.
    m.p.u.etaz->SetVEK(30);
    EXPECT_EQ(m.Pravidla().NajdiCilSkoku("Grid1#ZAKM", 1), "");

    // Action rules share the base class but never jump.
    TOwnerEntity* treti = m.Pole("Edit5");
    // Placed first to show that an action rule is passed over, unlike a jump rule of another
    // direction, which would hide "Edit6" from pass 0.
    m.Pravidlo<TAkcePoEntru>(treti, "VZDY", "NavrhniPror");
    m.Pravidlo(treti, "VZDY::NAPRED", "Edit6");
    EXPECT_EQ(m.Pravidla().NajdiCilSkoku("Edit5", 0), "Edit6");
}

TEST(TPodminkaSkoku, AConditionThatCannotBeEvaluatedStopsTheSearch)
{
    Model m;
    TOwnerEntity* pole = m.Pole("Edit1");
    // The comparison lacks its right side. The next rule would always jump to "Edit3", so the
    // empty result shows that the search ended here instead of treating the condition as false.
    m.Pravidlo(pole, "VEK >::NAPRED", "Edit2");
    m.Pravidlo(pole, "VZDY::NAPRED", "Edit3");
    EXPECT_EQ(m.Pravidla().NajdiCilSkoku("Edit1", 0), "");
    const std::vector<std::string> zpravy = m.p.Zpravy();
    // Must stop the test when it fails, since back() on an empty vector is undefined.
    ASSERT_FALSE(zpravy.empty());
    EXPECT_EQ(zpravy.back(), "Nedokážu vyhodnotit podminku \"VEK >\".");
}

TEST(TPohybKurzoru, ActionRulesRunByClassAndCondition)
{
    Model m;
    m.p.u.etaz->SetETAZ_PS(1.25);
    TOwnerEntity* pole = m.Pole("Grid1#PRO_P");
    // One field holds a rule of each action class, and each Spust call runs its own class only.
    // The result tells whether a rule ran: false both for a condition that fails and for a field
    // with no rules.
    m.Pravidlo<TAkcePoEntruIhned>(pole, "VZDY", "ObnovObrazovku%");
    m.Pravidlo<TAkcePoExitu>(pole, "VEK > 200", "NavrhniTVJenPlochu");
    // The lower-case condition shows that the word is matched without regard to case. Once run,
    // the action brings the 1.25 set in ETAZ_PS into PRO_P.
    m.Pravidlo<TAkcePoEntru>(pole, "vzdy", "NavrhniPror%%");
    const PravidlaKurzoru pravidla = m.Pravidla();
    EXPECT_TRUE(pravidla.SpustAkcePoEntruIhned("Grid1#PRO_P"));
    EXPECT_DOUBLE_EQ(m.p.u.etaz->GetPRO_P(), 0) << "only the immediate rule ran";
    EXPECT_FALSE(pravidla.SpustAkcePoExitu("Grid1#PRO_P")) << "its condition does not hold";
    EXPECT_DOUBLE_EQ(m.p.u.etaz->GetTV_P(), 0);
    EXPECT_TRUE(pravidla.SpustAkcePoEntru("Grid1#PRO_P"));
    EXPECT_DOUBLE_EQ(m.p.u.etaz->GetPRO_P(), 1.25) << "the trailing % are dropped";
    EXPECT_FALSE(pravidla.SpustAkcePoEntru("Grid9"));
}

TEST(TPohybKurzoru, FocusGoesToTheFirstWindowedControlOfTheName)
{
    InstalovanyFormular f;
    // "Label2" has another name; "edit2" matches regardless of case but has no window, so it
    // causes the message and the search goes on; "EDIT2" at index 2 takes the focus. The part of
    // the target after # is passed on as the property.
    f.formular->komponenty = {{"Label2", false}, {"edit2", false}, {"EDIT2", true}, {"Combo1", true}};
    int formular = 0;
    testsupport::ScopedRecordingNotifier notifier;
    forest_sources::PresunKurzor(&formular, "Edit2#X", true);
    ASSERT_EQ(f.formular->zaostreni.size(), 1u);
    EXPECT_EQ(f.formular->zaostreni[0].index, 2);
    EXPECT_EQ(f.formular->zaostreni[0].vlastnost, "X");
    EXPECT_TRUE(f.formular->zaostreni[0].rozbal);
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0], "Nastavovaná kontrola \"Edit2\" neni typu TWinControl");

    forest_sources::PresunKurzor(&formular, "Nikdo#X", false);
    EXPECT_EQ(f.formular->zaostreni.size(), 1u) << "a name of no component moves nothing";
}

TEST(TPohybKurzoru, RulesSurviveTheObjectStream)
{
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::TempFolder slozka;
    const std::string soubor = slozka.Path() + "/pravidla.mev";
    {
        // This model ends with the block, so the rules checked later can come only from the saved
        // file.
        Model m;
        TOwnerEntity* pole = m.Pole("Grid1#VEK");
        m.Pravidlo(pole, "VZDY::NAPRED", "Edit2#X");
        m.Pravidlo<TAkcePoExitu>(pole, "VZDY", "NavrhniPror");
        forest::UlozObjektovySoubor(m.strom, soubor, 0);
    }
    Model m;
    // Removes the constructor's empty tree so that the loaded one takes its place. From here on
    // m.strom must not be used, nor Pole, which adds to it.
    m.model->FreeElement(m.strom);
    TOwnerEntity* nacteny = forest::NactiObjektovySoubor(soubor, true);
    ASSERT_NE(nacteny, nullptr);
    ASSERT_TRUE(nacteny->Is<TPohybKurzoru>());
    nacteny->SetName("PohybKurzoru");
    m.model->AddElement(nacteny);
    EXPECT_EQ(m.Pravidla().NajdiCilSkoku("Grid1#VEK", 0), "Edit2#X");
    // The value 0.5 arriving in PRO_P shows that the rule's class, condition and action name all
    // came back from the file.
    m.p.u.etaz->SetETAZ_PS(0.5);
    EXPECT_TRUE(m.Pravidla().SpustAkcePoExitu("Grid1#VEK"));
    EXPECT_DOUBLE_EQ(m.p.u.etaz->GetPRO_P(), 0.5);
}

} // namespace
