/*
 * Drives the parcel and cadastral area dialogs against a small project and checks what they show
 * and what they write into the model. Tests of a whole dialog go through RunShown, which works on
 * the open form and closes it, and then read the dialog's output and the model. Others work on a
 * form that is not run, or call the functions in mapmodels::dialogs directly with the field texts
 * a form would hold. ParcelProject sets up the shared model and owner list afresh for each test.
 */
#include "ProjectWorld.h"

#include "kernel/NumberText.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TWorld.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/ParcelDialogWrites.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/TKUPDialog.h"
#include "mapmodels/TKatastrPDialog.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_Person.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "space/TAreaElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace parcel_dialogs {

namespace {

namespace dialogs = mapmodels::dialogs;

/**
 * A project whose "DATA" holds a parcel model and an owner list: area 600016 with group 3 (a square from the
 * origin, 100 m wide) holding parcel 10 with one part, and owner "1001".
 */
class ParcelProject : public ::testing::Test
{
protected:
    // The part covers only the corner from 0 to 50 of its group's square, so the rest of the
    // square belongs to the group but to no part. Tests place new areas there.
    ParcelProject()
    {
        model = project.Add<Tgis_ParcelModel>();
        owners = project.Add<Tgis_Majitele>();
        owner = owners->FindOrCreateMajitel("1001");
        owner->SetJmeno("Jan");
        owner->SetPrijmeni("Novák");
        owner->SetAdresa("Lhota 1");

        area = model->FindOrCreateKatastr(600016);
        area->SetNazev("Lhota");
        group3 = area->FindOrCreateSkupinaParcel(3);
        group3->AddGeometry(mapmodels_tests::SquareArea(0, 0, 100));
        parcel10 = area->FindOrCreateParcela(10, 0, group3, -1);
        part10 = parcel10->NewParCast();
        part10->AddGeometry(mapmodels_tests::SquareArea(0, 0, 50));
        model->SetUpdateAll(true);
        // Leaves the model without an actual area, so an area that a dialog offers has to come
        // from its input or output and not from the setup above.
        model->SetActualKatastr(nullptr);
    }

    /// Runs DoIt of the dialog; `whileShown` works on the open form and ends it.
    template <class Dialog> void RunShown(Dialog& dialog, std::function<void(TMevraDialog_Form&)> whileShown)
    {
        // Queued before DoIt, because DoIt returns only when the form is closed. The timer fires
        // once the dialog's event loop runs, when the form is open. The references captured stay
        // valid since DoIt is still on the stack. The callback must end the form, or DoIt would go
        // on waiting.
        QTimer::singleShot(0, [&] { whileShown(*dialog.DialogForm()); });
        dialog.DoIt();
    }

    // Members are destroyed in reverse order: the recording tool first, then the Qt application,
    // and the project with its model last.
    mapmodels_tests::ProjectWorld project;
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    Tgis_ParcelModel* model = nullptr;
    Tgis_Majitele* owners = nullptr;
    Tgis_Majitel* owner = nullptr;
    Tgis_Katastr* area = nullptr;
    Tgis_SkupinaParcel* group3 = nullptr;
    Tgis_Parcela* parcel10 = nullptr;
    Tgis_ParcelaCast* part10 = nullptr;
};

// The fixture carries the name of the dialog class so that the tests are listed under it. Inside
// this namespace the plain name means the fixture, and the dialog itself needs the leading "::".
class TKatastrPDialog : public ParcelProject
{
protected:
    kernel::ElementPtr<::TKatastrPDialog> NewDialog()
    {
        // The dialog is made by its registered name. The static_cast has no check at run time, so
        // the name and the type must be kept in step.
        return kernel::ElementPtr<::TKatastrPDialog>(
            static_cast<::TKatastrPDialog*>(CreateElementByName("TKatastrPDialog")));
    }
};

class TKUPDialog : public ParcelProject
{
protected:
    kernel::ElementPtr<::TKUPDialog> NewDialog()
    {
        return kernel::ElementPtr<::TKUPDialog>(static_cast<::TKUPDialog*>(CreateElementByName("TKUPDialog")));
    }
};

TEST_F(TKatastrPDialog, KindOfParcelNumbering)
{
    struct Case
    {
        const char* cislo;
        const char* pkcis;
        bool gp, nep;
        int kind;
    };
    // The rows show the precedence. NEP gives 3 even with GP set; GP gives 6 for a negative number
    // and 7 for a positive one, whatever the second text holds; without either, a second number
    // gives 4 or 5, and none gives 1 or 2. Texts that are not numbers, as "x" and "y", fall to 2.
    const Case cases[] = {
        {"123", "", false, false, 2},  {"-123", "", false, false, 1}, {"-123", "4", false, false, 4},
        {"123", "4", false, false, 5}, {"-123", "4", true, false, 6}, {"123", "", true, false, 7},
        {"-123", "", true, true, 3},   {"x", "y", false, false, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialogs::ParSkuKn(c.cislo, c.pkcis, c.gp, c.nep), c.kind) << c.cislo << " " << c.pkcis;
}

TEST_F(TKatastrPDialog, BuildingParcelTurnsTheNumberNegativeAndTheKindFollowsLive)
{
    auto dialog = NewDialog();
    TKatastrPDialog_Form* form = dialog->ParcelForm();
    // The form is used without DoIt. In Qt, setText emits textChanged but not textEdited, so the
    // kind is seen to follow changes made by code too.
    form->Edit("ed_Cislo")->setText("123");
    EXPECT_EQ(form->Label("l_PARSKUKN")->text(), "2");
    // click() toggles the box and emits its signals as a user's click would. The sign of the
    // number is what carries the choice, and the kind goes from 2 to 1 with it.
    form->Check("cb_Stavebni")->click();
    EXPECT_EQ(form->Edit("ed_Cislo")->text(), "-123");
    EXPECT_EQ(form->Label("l_PARSKUKN")->text(), "1");
    form->Check("cb_GP")->click();
    EXPECT_EQ(form->Label("l_PARSKUKN")->text(), "6");
    form->Check("cb_NEP")->click();
    EXPECT_EQ(form->Label("l_PARSKUKN")->text(), "3");
    // A typed positive number unticks "Stavební".
    form->Edit("ed_Cislo")->setText("77");
    EXPECT_FALSE(form->Check("cb_Stavebni")->isChecked());
}

TEST_F(TKatastrPDialog, NewAreaOverAGroupIsOfferedWithThatGroupAndFiledIntoItOnOk)
{
    auto dialog = NewDialog();
    dialog->SetNewObjectText("Nová ");
    dialog->SetComment("plocha");
    // The square from 60 to 80 lies inside the square of group 3 and outside part 10, so the form
    // can offer the area and the group but no existing part.
    TAreaElement* drawn = mapmodels_tests::SquareArea(60, 60, 20);
    dialog->SetInput(drawn);
    RunShown(*dialog, [&](TMevraDialog_Form& shown) {
        auto& form = static_cast<TKatastrPDialog_Form&>(shown);
        EXPECT_EQ(form.windowTitle().toStdString(), "Nová plocha");
        EXPECT_EQ(form.Combo("ed_KU")->currentText(), "600016");
        EXPECT_EQ(form.Combo("ed_SkParc")->currentText(), "3");
        EXPECT_EQ(form.Label("l_KUNazev")->text(), "Lhota");
        // 20 m by 20 m is 400 square metres, or 0.04 ha. The separator is taken from the kernel so
        // that the check does not depend on which one is set.
        EXPECT_EQ(form.Label("l_pcArea")->text().toStdString(), std::string("0") + kernel::DecimalSeparator + "04");
        EXPECT_TRUE(form.Check("cb_AreaOnly")->isHidden());
        form.Edit("ed_Cislo")->setText("12");
        form.Edit("ed_Podlomeni")->setText("1");
        form.Combo("ed_Vlastnik")->setEditText("2002");
        // The owner list holds only "1001", so the typed number is marked as unknown here and
        // becomes a new owner only when OK writes the fields.
        EXPECT_EQ(form.Combo("ed_Vlastnik")->property("ownerLook").toInt(), int(dialogs::OwnerLook::unknown));
        form.OkButton()->click();
    });
    auto* part = dynamic_cast<Tgis_ParcelaCast*>(dialog->GetOutput());
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetParcela()->GetName(), "12/1");
    EXPECT_EQ(part->GetSkupinaParcel(), group3);
    // Compares pointers: the drawn element itself becomes the geometry of the part.
    EXPECT_EQ(part->GetGeometry(), drawn);
    EXPECT_EQ(part->GetZnacka(), 1);
    // The new owner number made a new owner of the project's list.
    ASSERT_NE(owners->FindMajitel("2002"), nullptr);
    EXPECT_EQ(part->GetMajitel(), owners->FindMajitel("2002"));
}

TEST_F(TKatastrPDialog, PartMovedToAnotherParcelFreesTheEmptiedOne)
{
    // The fields start from the part's present values, so whatever the test does not change is
    // written back as it was.
    dialogs::ParcelFields fields = dialogs::FieldsOfPart(*part10);
    EXPECT_EQ(fields.cislo, "10");
    EXPECT_EQ(fields.ku, "600016");
    fields.cislo = "11";
    // Text that is not a number is written as 0, which the check of GetLV below confirms.
    fields.lv = "x";
    fields.pcVymera = "2";
    fields.vlastnik = "1001";
    fields.isKuMajitel = true;
    EXPECT_EQ(dialogs::WriteParcelPart(*model, owners, fields, part10, nullptr, 5), part10);
    // Parcel 10 had this one part, so moving it leaves the parcel empty and it goes from the area.
    // The fixture's parcel10 must not be used from here on.
    EXPECT_EQ(area->FindParcela(10, 0, -1), nullptr);
    Tgis_Parcela* moved = area->FindParcela(11, 0, -1);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(part10->GetParcela(), moved);
    EXPECT_EQ(moved->GetLV(), 0);
    EXPECT_DOUBLE_EQ(part10->GetVymera(), 2);
    EXPECT_EQ(part10->GetBarva(), 5);
    // "(Celé KU)" gives the owner to the whole cadastral area.
    EXPECT_EQ(area->GetMajitel(), owner);
}

TEST_F(TKatastrPDialog, OnlyMovingMergesTheGroupIntoTheOtherNumber)
{
    Tgis_SkupinaParcel* group4 = area->FindOrCreateSkupinaParcel(4);
    dialogs::ParcelFields fields;
    fields.ku = "600016";
    fields.skParc = "4";
    // Group 4 exists without geometry, so it takes over both the parcel and the geometry of group
    // 3. Group 3 itself stays in place, emptied, and can still be asked.
    Tgis_SkupinaParcel* result = dialogs::WriteParcelGroup(*model, fields, group3, nullptr, false, true, 0);
    EXPECT_EQ(result, group4);
    EXPECT_EQ(parcel10->GetSkupinaParcel(), group4);
    EXPECT_TRUE(group3->GetNoGeometry());
    EXPECT_FALSE(group4->GetNoGeometry());
    EXPECT_TRUE(group3->GetNoParcela());

    // For a new area there is no group to merge: it is filed as any new area is.
    TAreaElement* drawn = mapmodels_tests::SquareArea(500, 0, 10);
    fields.skParc = "9";
    Tgis_SkupinaParcel* created = dialogs::WriteParcelGroup(*model, fields, nullptr, drawn, false, true, 0);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created, area->FindSkupinaParcel(9));
    EXPECT_EQ(created->GetGeometry(), drawn);
}

TEST_F(TKatastrPDialog, OwnerHintListsTheSharesOfTheTitleDeed)
{
    EXPECT_EQ(dialogs::OwnerHint(nullptr), "Bez majitele!");
    // The hint puts the address on a second line for a tooltip, while LookOfOwner below gives the
    // same data on one line, joined by spaces.
    EXPECT_EQ(dialogs::OwnerHint(owner), "Jan Novák\r\nLhota 1");
    std::string name;
    // The number "0" stands for having no owner, which is a different look from a number that the
    // list does not know.
    EXPECT_EQ(dialogs::LookOfOwner(owners, "0", name), dialogs::OwnerLook::none);
    EXPECT_EQ(dialogs::LookOfOwner(owners, "1001", name), dialogs::OwnerLook::known);
    EXPECT_EQ(name, "Jan Novák Lhota 1");
}

TEST_F(TKatastrPDialog, ExistingPartShowsItsValuesAndWritesTheGrid)
{
    // The positive number 10 together with a PKCIS of 4 gives kind 5 on the form.
    part10->SetPKCIS(4);
    part10->SetMajitel(owner);
    auto dialog = NewDialog();
    dialog->SetOutput(part10);
    // Two names separated by a comma give two grid rows, in that order. The grid panel is shown
    // because there are names to list.
    dialog->SetDynamicProps("Druh, Poznamka_2");
    RunShown(*dialog, [&](TMevraDialog_Form& shown) {
        auto& form = static_cast<TKatastrPDialog_Form&>(shown);
        EXPECT_EQ(form.Edit("ed_Cislo")->text(), "10");
        EXPECT_EQ(form.Label("l_PARSKUKN")->text(), "5");
        EXPECT_EQ(form.Combo("ed_Vlastnik")->toolTip().toStdString(), "Jan Novák\r\nLhota 1");
        EXPECT_EQ(form.Label("l_MajName")->text().toStdString(), "Jan Novák Lhota 1");
        EXPECT_FALSE(form.GridPanel()->isHidden());
        ASSERT_EQ(form.Grid()->rowCount(), 2);
        // Row 0 is "Druh", and column 1 holds its value. The text reaches the part as a property
        // of that name when OK is clicked.
        form.Grid()->item(0, 1)->setText("smrk");
        form.Edit("ed_Poznamka")->setText("upraveno");
        form.OkButton()->click();
    });
    EXPECT_EQ(dialog->GetOutput(), part10);
    EXPECT_EQ(part10->GetPoznamka(), "upraveno");
    EXPECT_EQ(part10->GetPropertyStringByName("Druh"), "smrk");
}

TEST_F(TKatastrPDialog, CancelLeavesThePart)
{
    auto dialog = NewDialog();
    dialog->SetOutput(part10);
    RunShown(*dialog, [](TMevraDialog_Form& shown) {
        // The typed number would move the part to parcel 99 if it were written, so the unchanged
        // parcel shows that Cancel wrote nothing.
        static_cast<TKatastrPDialog_Form&>(shown).Edit("ed_Cislo")->setText("99");
        shown.CancelButton()->click();
    });
    EXPECT_EQ(part10->GetParcela(), parcel10);
}

TEST_F(TKUPDialog, NewAreaWithAnExistingNumberAddsTheGeometryToThatArea)
{
    auto dialog = NewDialog();
    TAreaElement* drawn = mapmodels_tests::SquareArea(200, 0, 10);
    dialog->SetInput(drawn);
    RunShown(*dialog, [](TMevraDialog_Form& shown) {
        auto& form = static_cast<TKUPDialog_Form&>(shown);
        EXPECT_TRUE(form.Check("cb_AreaOnly")->isHidden());
        form.Edit("ed_KU")->setText("600016");
        form.Edit("ed_Nazev")->setText("Lhota");
        form.OkButton()->click();
    });
    // Pointer equality shows that the number led to the existing area and that no second 600016
    // was made.
    EXPECT_EQ(dialog->GetOutput(), area);
    EXPECT_EQ(area->GetGeometry(), drawn);
    EXPECT_EQ(area->GetZnacka(), 1);
}

TEST_F(TKUPDialog, ExistingAreaWithAFreeNumberIsRenumbered)
{
    // A second area is needed so that the choice by name has something other than the edited area
    // to show.
    model->FindOrCreateKatastr(600017)->SetNazev("Bor");
    auto dialog = NewDialog();
    dialog->SetOutput(area);
    RunShown(*dialog, [](TMevraDialog_Form& shown) {
        auto& form = static_cast<TKUPDialog_Form&>(shown);
        EXPECT_EQ(form.Edit("ed_KU")->text(), "600016");
        // A choice by name shows that area's fields.
        QComboBox* byName = form.Combo("c_Nazev");
        byName->setCurrentIndex(byName->findText("Bor"));
        // Called directly because setCurrentIndex does not emit activated, the signal Qt keeps for
        // a user's choice.
        form.Chosen(byName);
        EXPECT_EQ(form.Edit("ed_KU")->text(), "600017");
        // The form shows the fields of "Bor" at this point, but the dialog still edits the area
        // set as its output. The number 700001 is free, so that area is renumbered and "Bor" is
        // not touched by the choice.
        form.Edit("ed_KU")->setText("700001");
        form.Edit("ed_ORP")->setText("x");
        form.OkButton()->click();
    });
    EXPECT_EQ(dialog->GetOutput(), area);
    EXPECT_EQ(area->GetCislo(), 700001);
    EXPECT_EQ(model->FindKatastr(700001), area);
    EXPECT_EQ(area->GetORP(), 0);
}

} // namespace

} // namespace parcel_dialogs
