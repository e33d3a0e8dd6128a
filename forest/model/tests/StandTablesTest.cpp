// The per-stand side tables: nature-protection codes and texts of area elements with their fall-back from the
// element to the unit, the combined table "KATEGPOR.DB" with its question, and the stand's categories, status
// codes and notes.
#include "forest/codelists/tciselnik.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/PublishedProperties.h"
#include "platform/Exception.h"
#include "platform/db/DbError.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/forest/CodeListFixture.h"
#include "testsupport/forest/RecordingForestDialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using codelists_test::Rows;
using platform::db::FieldDef;
using platform::db::FieldType;

namespace {

// Builds a character column. The size is its width in characters, so a designation or text given
// in a row must fit it, as "32a" fits the 4 of KTG.
FieldDef Text(const char* name, int size)
{
    return {name, FieldType::ftString, size};
}
// Builds a whole-number column. Its size is 0 because the type itself fixes the width; the size
// matters for the character columns.
FieldDef Cele(const char* name)
{
    return {name, FieldType::ftInteger, 0};
}
// Builds a floating-point column. The protection codes of the separate tables are stored this way
// although the elements hold them as whole numbers: the cell "41" of PO_KOD must come back as 41,
// and the cells "123" and "456" of EVL_KOD as "123/456", without decimals.
FieldDef Realne(const char* name)
{
    return {name, FieldType::ftFloat, 0};
}

/// A forest unit with compartment 7, sub-compartment b, stand 1 holding stand group " 2a" and non-forest land 3,
/// whose per-stand tables each test writes in a program folder of its own.
struct Unit
{
    codelists_test::CodeListFolder program;
    // Owns the whole tree. The three raw pointers below point into it, so they are valid just as
    // long as this Unit lives.
    kernel::ElementPtr<TLesniCelek> unit{kernel::MakeElement<TLesniCelek>()};
    TPorost* porost = nullptr;
    TPorostniSkupina* skupina = nullptr;
    TBezlesi* bezlesi = nullptr;
    // Keeps the tables open while the unit refers to them by raw pointer. Prirad appends in order
    // of assignment, so tables.back() is the table assigned last, which the tests on error
    // messages rely on.
    std::vector<std::unique_ptr<platform::db::Table>> tables;

    // Builds the tree from the top down. SetNovyPrvek makes the new child the current one and the
    // getter of the parent then returns it, so each level has to exist before the next one can be
    // filled.
    Unit()
    {
        TLHC* header = unit->GetLHC();
        header->GetOddeleniMN()->SetNovyPrvek("7");
        TOddeleni* odd = header->GetOddeleni();
        odd->SetODD(7);
        odd->GetDilecMN()->SetNovyPrvek("b");
        odd->GetDilec()->SetDIL("b");
        odd->GetDilec()->GetPorostMN()->SetNovyPrvek("1");
        porost = odd->GetDilec()->GetPorost();
        porost->SetPOR("1");
        // The designation starts with a blank, while the rows of the tables say "2a". The look-ups
        // therefore have to match the two forms, or the group's own rows would never be found.
        porost->GetPorostniSkupinaMN()->SetNovyPrvek(" 2a");
        skupina = porost->GetPorostniSkupina();
        skupina->SetPSK(" 2a");
        porost->GetBezlesiMN()->SetNovyPrvek("3");
        bezlesi = porost->GetBezlesi();
        bezlesi->SetBZL(3);
    }
    // The switches are shared by the whole program and not held by the Unit. Calling this from the
    // destructor covers tests that end early through a failed ASSERT or an exception, so a changed
    // switch does not reach the next Unit.
    ~Unit() { forest::ObnovPrepinace(); }

    // Writes the table to the program folder, opens it and hands it to the unit's code lists under
    // the given property. The cells of each row must follow the order of the fields.
    void Prirad(const char* property, const std::string& file, const std::vector<FieldDef>& fields,
                const std::vector<std::string>& key, const Rows& rows)
    {
        codelists_test::WriteTable(program.Other(file), fields, key, rows);
        tables.push_back(codelists_test::OpenTable(program.Other(file)));
        // A failed ASSERT leaves just this helper, not the test that called it; the test is marked
        // as failed and runs on.
        ASSERT_TRUE(unit->GetCiselnik()->SetTable(property, tables.back().get())) << property;
    }
    /// A nature-protection table: ODDELENI, DILEC, POROST, PSKBzlJp, ID, the value columns and TEXT.
    void Ochrana(const char* property, const std::string& file, std::vector<FieldDef> values, const Rows& rows)
    {
        // ID closes the key, so one place may have several rows, read in ID order. The row 7, b,
        // 1, 2a, 2, 456 is the second row of group 2a, which gives "123/456" together with the
        // first.
        std::vector<FieldDef> fields{Cele("ODDELENI"), Text("DILEC", 1), Text("POROST", 1), Text("PSKBzlJp", 12),
                                     Cele("ID")};
        // The value columns stand between ID and TEXT, so the length of a row depends on the
        // table: seven cells with PO_KOD alone, eight for NP_KOD with NP_Z_KOD.
        fields.insert(fields.end(), values.begin(), values.end());
        fields.push_back(Text("TEXT", 50));
        Prirad(property, file, fields, {"ODDELENI", "DILEC", "POROST", "PSKBzlJp", "ID"}, rows);
    }
    /// A stand table: ODDELENI, DILEC, POROST, ID, the value column and TEXT.
    void Porostni(const char* property, const std::string& file, FieldDef value, const Rows& rows)
    {
        // There is no element column here, so the fourth cell is already the ID. In 7, b, blank,
        // 1, 32a the 1 is the row's ID and the blank stand makes it a row of the sub-compartment.
        Prirad(property, file,
               {Cele("ODDELENI"), Text("DILEC", 1), Text("POROST", 1), Cele("ID"), value, Text("TEXT", 50)},
               {"ODDELENI", "DILEC", "POROST", "ID"}, rows);
    }
    /// "KATEGPOR.DB": ODD, DIL, POR, ID, PskBzlJp, Kategorie, Org_Uroven2, SpecOchr, ochrPrir, ZONA, Poznamka.
    void KategPor(const Rows& rows)
    {
        // ID comes before PskBzlJp and the element is not part of the key: the rows of a stand and
        // of its elements share one number series, and the element's rows have to be picked out
        // among them. In 7, b, 1, 2, 2a the ID is 2 and the element 2a.
        Prirad("Tb_PorKtg1", "KATEGPOR.DB",
               {Text("ODD", 3), Text("DIL", 1), Text("POR", 1), Cele("ID"), Text("PskBzlJp", 12), Text("Kategorie", 4),
                Text("Org_Uroven2", 4), Text("SpecOchr", 10), Text("ochrPrir", 6), Text("ZONA", 2),
                Text("Poznamka", 60)},
               {"ODD", "DIL", "POR", "ID"}, rows);
    }
    /// Whether any of the assigned tables was left with a range.
    bool ZadnyRozsah() const
    {
        // A range hides the rows outside it, so a record count below the physical count shows that
        // one is still set. True thus means that every table shows all its rows; an empty table
        // compares 0 with 0 and passes.
        for (const auto& table : tables)
            if (table->RecordCount() != table->PhysicalRecordCount())
                return false;
        return true;
    }
};

} // namespace

// --- Separate tables ---

TEST(TLesniPlosnyPrvek, ProtectionFallsBackFromTheElementToTheUnit)
{
    struct Case
    {
        // Printed with each failed check, since all cases run through the same loop.
        const char* what;
        Rows rows;
        const char* evl;
    };
    // The levels are tried from the narrowest to the widest: element, stand, sub-compartment,
    // compartment, and last the unit, whose rows have compartment 0. The first level with rows
    // answers alone, so its codes are never mixed with those of a wider one. Rows of another
    // element (9) or another compartment (8) must be ignored at all levels.
    const std::vector<Case> cases{
        {"the element's own rows win",
         {{"7", "b", "1", "", "1", "200", ""},
          {"7", "b", "1", "2a", "1", "123", ""},
          {"7", "b", "1", "2a", "2", "456", ""}},
         "123/456"},
        {"the stand's rows", {{"7", "b", "1", "", "1", "200", ""}, {"7", "b", "1", "9", "1", "999", ""}}, "200"},
        {"the sub-compartment's rows", {{"7", "b", "", "", "1", "300", ""}, {"7", "", "", "", "1", "400", ""}}, "300"},
        {"the compartment's rows", {{"7", "", "", "", "1", "400", ""}, {"0", "", "", "", "1", "500", ""}}, "400"},
        {"the unit's rows", {{"0", "", "", "", "1", "500", ""}, {"8", "b", "1", "2a", "1", "800", ""}}, "500"},
        {"no rows at all", {{"8", "", "", "", "1", "800", ""}}, ""},
    };
    for (const Case& c : cases)
    {
        // A new unit and folder for each case, so no table or code is carried over from the case
        // before.
        Unit u;
        u.Ochrana("Tb_PorEVL", "PorEVL.DB", {Realne("EVL_KOD")}, c.rows);
        // A code that no table holds. It makes every case a change, so the edited flag must be
        // set, and in the case without rows it shows that the old code is cleared rather than
        // kept.
        u.skupina->SetEVL_KODLom("77");
        u.skupina->DoplnOchrPrir(false);
        EXPECT_EQ(u.skupina->GetEVL_KODLom(), c.evl) << c.what;
        EXPECT_TRUE(u.skupina->GetBylEditovan()) << c.what;
        EXPECT_TRUE(u.ZadnyRozsah()) << c.what;
    }
}

// Codes that hold a single number, unlike the joined EVL text: of several rows at the answering
// level the one with the lowest ID counts, here 41 and not 42.
TEST(TLesniPlosnyPrvek, SingleCodesTakeTheFirstRowOrZero)
{
    Unit u;
    u.Ochrana("Tb_PorPO", "PorPO.DB", {Realne("PO_KOD")},
              {{"7", "b", "1", "", "1", "41", ""}, {"7", "b", "1", "", "2", "42", ""}});
    u.Ochrana("Tb_PorPP", "PorPP.DB", {Realne("PP_KOD")}, {});
    u.Ochrana("Tb_PorNP", "PorNP.DB", {Realne("NP_KOD"), Cele("NP_Z_KOD")}, {{"7", "b", "1", "3", "1", "5", "2", ""}});
    // The table for this code is assigned but empty, so the 9 has to become 0.
    u.skupina->SetPP_KOD(9);
    u.skupina->DoplnOchrPrir(false);
    EXPECT_EQ(u.skupina->GetPO_KOD(), 41) << "the first row of the stand";
    EXPECT_EQ(u.skupina->GetPP_KOD(), 0) << "no row anywhere clears the code";
    EXPECT_EQ(u.skupina->GetNP_KOD(), 0) << "the row of non-forest land 3 is not the group's";
    EXPECT_TRUE(u.skupina->GetBylEditovan());

    // The same row that the group had to pass over: its element cell "3" equals the number set
    // with SetBZL(3).
    u.bezlesi->DoplnOchrPrir(false);
    EXPECT_EQ(u.bezlesi->GetNP_KOD(), 5) << "non-forest land is looked up by its number";
    EXPECT_EQ(u.bezlesi->GetNP_Z_KOD(), 2);

    // The flag was set by the first filling, so it is reset here; the second filling reads the
    // same values and must not set it again.
    u.bezlesi->SetBylEditovan(false);
    u.bezlesi->DoplnOchrPrir(false);
    EXPECT_FALSE(u.bezlesi->GetBylEditovan()) << "values that stay the same leave the element unedited";
    EXPECT_TRUE(u.ZadnyRozsah());
}

// The level at which a row is found decides where its text goes: a text from a stand row is added
// to the stand's note, one from the element's own row to the group's text.
TEST(TLesniPlosnyPrvek, ProtectionTextsGoToTheStandOrTheGroup)
{
    Unit u;
    u.Ochrana("Tb_PorPO", "PorPO.DB", {Realne("PO_KOD")}, {{"7", "b", "1", "", "1", "41", "ptačí oblast"}});
    u.Ochrana("Tb_PorPR", "PorPR.DB", {Realne("PR_KOD")}, {{"7", "b", "1", "2a", "1", "8", "rezervace"}});
    u.Ochrana("Tb_PorEVL", "PorEVL.DB", {Realne("EVL_KOD")},
              {{"7", "b", "1", "2a", "1", "1", "lokalita A"}, {"7", "b", "1", "2a", "2", "2", "lokalita B"}});
    // Differs from the table's text by a second blank, so the comparison has to ignore the number
    // of blanks; otherwise the note would hold the text twice.
    u.porost->SetPOR_TEXT_Vse("ptačí  oblast");
    u.skupina->DoplnPoznamkuOchrPrir();
    EXPECT_EQ(u.porost->GetPOR_TEXT_Vse(), "ptačí  oblast") << "a text present with other blanks is not added";
    // Each text added to the group is followed by a blank, hence the one at the end.
    EXPECT_EQ(u.skupina->GetPSK_TEXT(), "rezervace lokalita A lokalita B ");

    u.porost->SetPOR_TEXT_Vse("");
    u.porost->SetBylEditovan(false);
    // Non-forest land 3 has no rows of its own in the tables, and those of group 2a are not its
    // rows, so what remains is the stand's PO text.
    u.bezlesi->DoplnPoznamkuOchrPrir();
    EXPECT_EQ(u.porost->GetPOR_TEXT_Vse(), "ptačí oblast") << "the stand's lines keep no trailing blank";
    EXPECT_TRUE(u.porost->GetBylEditovan());

    // With this switch on, DoplnOchrPrir also adds the texts, which otherwise takes a call of
    // DoplnPoznamkuOchrPrir. The group's text is emptied first, so that what is found afterwards
    // comes from this call.
    forest::Prepinace().prezCeleSTexty = true;
    u.skupina->SetPSK_TEXT("");
    u.skupina->DoplnOchrPrir(false);
    EXPECT_EQ(u.skupina->GetPO_KOD(), 41);
    EXPECT_EQ(u.skupina->GetPSK_TEXT(), "rezervace lokalita A lokalita B ") << "texts come with the codes";
    EXPECT_TRUE(u.ZadnyRozsah());
}

// --- The combined table ---

TEST(TLesniPlosnyPrvek, CombinedTableSetsCodesByKindOrStatus)
{
    struct Case
    {
        const char* what;
        Rows rows;
        const char* ochrPrir; // of the stand group afterwards
    };
    // A row gives its code in SpecOchr and the kind in ochrPrir; when the kind is blank, the
    // status in Org_Uroven2 selects it: 3 gives NP, 10 gives NPR and 57 gives SCHU, while the code
    // under 99 goes nowhere. Blanks inside a code are dropped, so " 1 2" becomes 12. ZONA fills
    // the zone that belongs to NP.
    const std::vector<Case> cases{
        {"a stand row of kind NP", {{"7", "b", "1", "1", "", "", "", "5", "NP", "2", ""}}, "NP:5; NP-Z:2; "},
        {"the element's own row wins over the stand's",
         {{"7", "b", "1", "1", "", "", "", "5", "NP", "2", ""}, {"7", "b", "1", "2", "2a", "", "", "8", "PR", "", ""}},
         "PR:8; "},
        {"statuses decide without a kind",
         {{"7", "b", "1", "1", "", "", "3", "6", "", "1", ""},
          {"7", "b", "1", "2", "", "", "10", " 1 2", "", "", ""},
          {"7", "b", "1", "3", "", "", "57", "4", "", "", ""},
          {"7", "b", "1", "4", "", "", "99", "9", "", "", ""}},
         "NP:6; NP-Z:1; NPR:12; SCHU:4; "},
        {"rows without a code do not count", {{"7", "b", "1", "1", "", "", "", "  ", "NP", "2", ""}}, ""},
        {"the sub-compartment's rows", {{"7", "b", "", "1", "", "", "", "3", "PO", "", ""}}, "PO:3; "},
        {"the unit's rows when the compartment has none",
         {{"0", "", "", "1", "", "", "", "7", "PP", "", ""}, {"8", "", "", "1", "", "", "", "1", "PO", "", ""}},
         "PP:7; "},
    };
    for (const Case& c : cases)
    {
        Unit u;
        // Set again in every round, because the Unit of the round before called ObnovPrepinace
        // when it was destroyed. False makes the filling read the combined table instead of the
        // separate ones.
        forest::Prepinace().doplnovatKtgZvlOchrZeSamostTabulek = false;
        u.KategPor(c.rows);
        // No case expects this code in its summary, so the filling has to clear the codes it finds
        // no row for, and the element counts as edited even when the summary ends up empty.
        u.skupina->SetCHKO_KOD(9);
        u.skupina->DoplnOchrPrir(false);
        std::string summary = u.skupina->GetOCHR_PRIR();
        EXPECT_EQ(summary, c.ochrPrir) << c.what;
        EXPECT_TRUE(u.skupina->GetBylEditovan()) << c.what;
        EXPECT_TRUE(u.ZadnyRozsah()) << c.what;
    }
}

// A cell that has to be a whole number is refused as a whole if any part of it is not. The filling
// then stops with an exception that names the table, stand, column and value.
TEST(TLesniPlosnyPrvek, CombinedTableCodeThatIsNoNumberFailsAndKeepsTheCodes)
{
    struct Case
    {
        const char* column;
        Rows rows;
        const char* value;
    };
    // In the first case a valid NP row comes before the bad one. The element must still show just
    // its old code, so nothing may be written to it until all rows have been read.
    const std::vector<Case> cases{
        {"SpecOchr",
         {{"7", "b", "1", "1", "", "", "", "5", "NP", "2", ""}, {"7", "b", "1", "2", "", "", "", "EVL", "EVL", "", ""}},
         "EVL"},
        {"ZONA", {{"7", "b", "1", "1", "", "", "", "5", "CHKO", "II", ""}}, "II"},
        {"Org_Uroven2", {{"7", "b", "1", "1", "", "", "NP", "5", "", "2", ""}}, "NP"},
        {"SpecOchr", {{"7", "b", "1", "1", "", "", "", "12a", "PR", "", ""}}, "12a"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.column) + " " + c.value);
        Unit u;
        forest::Prepinace().doplnovatKtgZvlOchrZeSamostTabulek = false;
        u.KategPor(c.rows);
        // The code to be kept: it is compared after the exception, so a partly done filling would
        // show up as a different summary.
        u.skupina->SetCHKO_KOD(9);
        // Read by its digits the value was code 0 or 12: protection the table never gave.
        try
        {
            u.skupina->DoplnOchrPrir(false);
            // Reached only if nothing was thrown; the message then shows what the bad value was
            // turned into.
            ADD_FAILURE() << "read as " << u.skupina->GetOCHR_PRIR();
        }
        catch (const platform::Exception& error)
        {
            EXPECT_EQ(std::string(error.what()), "Tabulka " + u.tables.back()->TableName() +
                                                     " má na řádku porostu 7 b 1 ve sloupci " + c.column +
                                                     " hodnotu \"" + c.value + "\", která není celé číslo.");
        }
        EXPECT_EQ(u.skupina->GetOCHR_PRIR(), "CHKO:9; ") << "the element keeps its codes";
        // The range has to be removed on the way out through the exception too, or the next reader
        // of the table would see a part of its rows.
        EXPECT_TRUE(u.ZadnyRozsah());
    }
}

TEST(TPorost, CombinedTableFillsEveryAreaElementOfTheStand)
{
    Unit u;
    forest::Prepinace().doplnovatKtgZvlOchrZeSamostTabulek = false;
    u.KategPor({{"7", "b", "1", "1", "", "", "", "5", "NP", "2", ""}});
    // One call on the stand fills its group and its non-forest land alike. Neither has a row of
    // its own, so both take the stand row.
    u.porost->DoplnOchrPrirDleKategPor();
    // The casts give both pointers the common base type, which the braced list needs for the loop.
    for (TLesniPlosnyPrvek* element :
         {static_cast<TLesniPlosnyPrvek*>(u.skupina), static_cast<TLesniPlosnyPrvek*>(u.bezlesi)})
    {
        EXPECT_EQ(element->GetNP_KOD(), 5);
        EXPECT_EQ(element->GetNP_Z_KOD(), 2);
    }
}

TEST(TLesniPlosnyPrvek, ChangedProtectionIsAskedUntilYesToAll)
{
    testsupport::ScopedForestDialogs dialogs;
    Unit u;
    forest::Prepinace().doplnovatKtgZvlOchrZeSamostTabulek = false;
    u.KategPor({{"7", "b", "1", "1", "", "", "", "5", "PO", "", ""}});

    // The element shows PP:3 while the table yields PO:5; this difference is what raises the
    // question when DoplnOchrPrir is called with true.
    u.skupina->SetPP_KOD(3);
    // The answer must be scripted before the call that asks.
    dialogs->ScriptButton(forest::TlacitkoDotazu::Ne);
    u.skupina->DoplnOchrPrir(true);
    EXPECT_EQ(u.skupina->GetOCHR_PRIR(), "PP:3; ") << "Ne keeps the shown value";
    ASSERT_EQ(dialogs->Questions().size(), 1U);
    const forest::TdotazF1& box = dialogs->Questions().front();
    EXPECT_EQ(box.caption, "Dotaz na změnu .");
    EXPECT_EQ(box.label2, "Původní hodnota  :PP:3; ");
    EXPECT_EQ(box.label3, "Vypočtená hodnota:PO:5; ");
    EXPECT_TRUE(box.butAnoVsemVisible);
    EXPECT_FALSE(box.butNeVsemVisible);

    dialogs->ScriptButton(forest::TlacitkoDotazu::AnoVsem);
    u.skupina->DoplnOchrPrir(true);
    EXPECT_EQ(u.skupina->GetOCHR_PRIR(), "PO:5; ");
    // No button is scripted for this call. The earlier "Ano všem" has to answer it, so the number
    // of questions stays at 2.
    u.bezlesi->SetPP_KOD(3);
    u.bezlesi->DoplnOchrPrir(true);
    EXPECT_EQ(u.bezlesi->GetOCHR_PRIR(), "PO:5; ") << "Ano všem holds for later elements";
    EXPECT_EQ(dialogs->Questions().size(), 2U);

    u.bezlesi->SetPP_KOD(0);
    u.bezlesi->SetPO_KOD(0);
    // The codes were cleared, so the table's value differs again, yet with false no question may
    // appear.
    u.bezlesi->DoplnOchrPrir(false);
    EXPECT_EQ(dialogs->Unscripted(), 0);
}

TEST(TLesniPlosnyPrvek, CombinedTableNotesGoToTheirElement)
{
    Unit u;
    forest::Prepinace().doplnovatKtgZvlOchrZeSamostTabulek = false;
    // None of these rows has a code in SpecOchr. For the codes such rows would not count, but
    // their notes are still used.
    u.KategPor({{"7", "b", "1", "1", "2a", "", "", "", "", "", "pro skupinu"},
                {"7", "b", "1", "2", "3", "", "", "", "", "", "pro bezlesí"},
                {"7", "b", "1", "3", "", "", "", "", "", "", "pro porost"}});
    u.skupina->SetPSK_TEXT("stará");
    u.skupina->DoplnPoznamkuOchrPrir();
    // The second call must find the note already present and leave the text as it is.
    u.skupina->DoplnPoznamkuOchrPrir();
    EXPECT_EQ(u.skupina->GetPSK_TEXT(), "stará  pro skupinu");
    u.bezlesi->DoplnPoznamkuOchrPrir();
    // The two blanks that separate a new note are written even when the text before it is empty.
    EXPECT_EQ(u.bezlesi->GetVYUZITI(), "  pro bezlesí");
    EXPECT_EQ(u.porost->GetPOR_TEXT_Vse(), "") << "a stand row is read only when no row is the element's";

    // Land 4 becomes the current one and has no row of its own, so the stand row is read and its
    // note goes to the stand. u.bezlesi still points to land 3.
    u.porost->GetBezlesiMN()->SetNovyPrvek("4");
    TBezlesi* other = u.porost->GetBezlesi();
    other->SetBZL(4);
    other->DoplnPoznamkuOchrPrir();
    EXPECT_EQ(u.porost->GetPOR_TEXT_Vse(), "pro porost");
    EXPECT_TRUE(u.ZadnyRozsah());
}

// --- Stand ---

TEST(TPorost, CategoriesAndStatusesFromTheStandTables)
{
    Unit u;
    // No row names stand 1, so the two rows of sub-compartment b answer, joined by a slash in ID
    // order; the compartment's category 10 is not reached.
    u.Porostni("Tb_PorKtg", "PorKtg.DB", Text("KTG", 4),
               {{"7", "b", "", "1", "32a", "les zvláštního určení"},
                {"7", "b", "", "2", "21b", "ochranný"},
                {"7", "", "", "1", "10", ""}});
    u.Porostni("Tb_PorZvl", "PorZvl.DB", Realne("ZVL_KOD"), {});
    EXPECT_EQ(u.porost->KategorieZTabulky(), "32a/21b");
    EXPECT_EQ(u.porost->ZvlStZTabulky(), "");
    u.porost->DoplnKategorieZTabulky();
    EXPECT_EQ(u.porost->GetKategorie1MN()->GetKategorieVcetnePrekryvu(), "32a/21b");

    // One of the two texts is already in the note and must not be added again. The other is
    // appended directly, without a separator.
    u.porost->SetPOR_TEXT_Vse("ochranný");
    u.porost->DoplnPoznamkuZKategorii();
    EXPECT_EQ(u.porost->GetPOR_TEXT_Vse(), "ochrannýles zvláštního určení");
    EXPECT_TRUE(u.porost->GetBylEditovan());
    EXPECT_TRUE(u.ZadnyRozsah());
}

TEST(TPorost, StandWithoutRowsGetsTheDefaultCategory)
{
    Unit u;
    u.Porostni("Tb_PorKtg", "PorKtg.DB", Text("KTG", 4), {{"8", "", "", "1", "32a", ""}});
    u.Porostni("Tb_PorZvl", "PorZvl.DB", Realne("ZVL_KOD"), {{"0", "", "", "1", "12", "celý celek"}});
    // A category that must give way: the table has rows for compartment 8 alone, so the stand
    // falls to the default "10" instead of keeping "21b".
    u.porost->GetKategorie1MN()->SetNovaKategorieVcetnePrekryvu("21b");
    u.porost->DoplnKategorieZTabulky();
    EXPECT_EQ(u.porost->GetKategorie1MN()->GetKategorieVcetnePrekryvu(), "10");
    EXPECT_EQ(u.porost->ZvlStZTabulky(), "12") << "the unit's row";
    u.porost->DoplnPoznamkuZeZvlSt();
    EXPECT_EQ(u.porost->GetPOR_TEXT_Vse(), "celý celek");
}

TEST(TPorost, StandWithoutCodeListsAnswersEmptyTexts)
{
    // A stand made on its own, outside any unit, so it has no code lists to ask.
    auto porost = kernel::MakeElement<TPorostMoje>();
    for (const char* property :
         {"KategorieVcetnePrekryvu_zTabulkyPorostu", "ZvlStVcetnePrekryvu_zTabulkyPorostu", "Texty_Z_KategPor"})
        EXPECT_EQ(GetPropStringByName(porost.get(), property), "") << property;
    // Without code lists the method returns no value, which differs from the empty text it would
    // hold; the published property shows an empty text for it.
    EXPECT_FALSE(porost->KategorieZTabulky().has_value());
    auto group = kernel::MakeElement<TPorostniSkupinaMoje>();
    EXPECT_EQ(group->SpoctiPLT(), "není čísel");
}

TEST(TPorost, CombinedTableTextsMergeIntoTheNote)
{
    struct Case
    {
        const char* note;
        Rows rows;
        const char* merged;
    };
    // The note and the table's texts are cut at semicolons, empty and repeated pieces are dropped,
    // and each remaining piece ends with a semicolon. So ";a;" with the text "a" becomes "a;", and
    // "abc" with "x" and "abc" becomes "abc;x;". Without rows the note is left untouched and gets
    // no semicolon.
    const std::vector<Case> cases{
        {"abc",
         {{"7", "b", "1", "1", "", "", "", "", "", "", "x"}, {"7", "b", "1", "2", "", "", "", "", "", "", "abc"}},
         "abc;x;"},
        {"", {{"7", "b", "1", "1", "", "", "", "", "", "", "x;y"}}, "x;y;"},
        {";a;", {{"7", "b", "1", "1", "", "", "", "", "", "", "a"}}, "a;"},
        {"keep", {}, "keep"},
    };
    for (const Case& c : cases)
    {
        Unit u;
        // No switch is set here: the merging reads the combined table even while the codes are
        // taken from the separate ones.
        u.KategPor(c.rows);
        u.porost->SetPOR_TEXT_Vse(c.note);
        u.porost->DoplnTextyKategorii();
        EXPECT_EQ(u.porost->GetPOR_TEXT_Vse(), c.merged) << c.note;
        EXPECT_TRUE(u.ZadnyRozsah()) << c.note;
    }
}

TEST(TPorost, CombinedTablePublishesCategoriesStatusesAndNotes)
{
    Unit u;
    // Both rows have category 32a, which is published once, and status 0 is left out, so 14 stands
    // alone. The notes are joined with a semicolon after each.
    u.KategPor({{"7", "b", "1", "1", "", "32a", "0", "", "", "", "první"},
                {"7", "b", "1", "2", "", "32a", "14", "", "", "", "druhá"}});
    EXPECT_EQ(GetPropStringByName(u.porost, "KategorieVcetnePrekryvu_zTabulkyPorostu"), "32a");
    EXPECT_EQ(GetPropStringByName(u.porost, "ZvlStVcetnePrekryvu_zTabulkyPorostu"), "14");
    EXPECT_EQ(GetPropStringByName(u.porost, "Texty_Z_KategPor"), "první;druhá;");
    EXPECT_TRUE(u.ZadnyRozsah());
}

TEST(TPorost, AddedNotesAreKeptOnce)
{
    Unit u;
    u.porost->SetPOR_TEXT_Vse("pozn");
    // Writing this property adds to the note instead of replacing it; a text that is already there
    // is skipped, and the call still succeeds.
    ASSERT_TRUE(SetPropStringByName(u.porost, "PRIDPOZN", "pozn"));
    EXPECT_EQ(u.porost->GetPOR_TEXT_Vse(), "pozn");
    SetPropStringByName(u.porost, "PRIDPOZN", "další");
    EXPECT_EQ(u.porost->GetPOR_TEXT_Vse(), "pozn další");

    // A text with marked sections: a new note has to go before "NMD:", so that it does not become
    // part of that section.
    u.skupina->SetPSK_TEXT("text NMD:mez DTO:dto");
    SetPropStringByName(u.skupina, "PRIDPOZN", "nový");
    EXPECT_EQ(u.skupina->GetPSK_TEXT(), "text  nový NMD:mez  DTO:dto") << "the NMD text keeps its blank";

    testsupport::ScopedRecordingNotifier notifier;
    const std::string before = u.skupina->GetPSK_TEXT();
    // The 1000 characters alone stay below the limit; together with the 27 already in the text
    // they pass 1024. The whole addition is refused with one message, and nothing is cut to fit.
    SetPropStringByName(u.skupina, "PRIDPOZN", std::string(1000, 'x'));
    EXPECT_EQ(u.skupina->GetPSK_TEXT(), before) << "a note of 1024 characters or more is refused";
    ASSERT_EQ(notifier->Texts().size(), 1U);
    EXPECT_NE(notifier->Texts().front().find(" nelze přidat."), std::string::npos);
}

TEST(TLesniPlosnyPrvek, ATableThatCannotBeSearchedFailsTheFillingInsteadOfFallingBack)
{
    // A table without the element key: no level can be looked up, so the filling fails as a whole and its caller
    // (the data entry's action) says it; the element keeps its code.
    Unit u;
    u.Prirad("Tb_PorPO", "PorPO.DB",
             {Cele("ODDELENI"), Text("DILEC", 1), Text("POROST", 1), Cele("ID"), Realne("PO_KOD"), Text("TEXT", 50)},
             {"ODDELENI", "DILEC", "POROST", "ID"}, {{"7", "b", "1", "1", "41", ""}});
    // Differs from the 41 of the stand's row, so a fall-back to the stand would be noticed.
    u.skupina->SetPO_KOD(3);
    testsupport::ScopedRecordingNotifier notifier;
    EXPECT_THROW(u.skupina->DoplnOchrPrir(false), platform::db::DbError);
    EXPECT_EQ(u.skupina->GetPO_KOD(), 3);
    EXPECT_TRUE(notifier->Texts().empty()) << "no box that promises the stand's rows";
}

TEST(TLesniPlosnyPrvek, RangeThatCannotBeAppliedIsReportedAndTheStandFollows)
{
    // A table whose element key holds numbers cannot take the designation of a stand group.
    Unit u;
    u.Prirad("Tb_PorPO", "PorPO.DB",
             {Cele("ODDELENI"), Text("DILEC", 1), Text("POROST", 1), Cele("PSKBzlJp"), Cele("ID"), Realne("PO_KOD"),
              Text("TEXT", 50)},
             {"ODDELENI", "DILEC", "POROST", "PSKBzlJp", "ID"}, {{"7", "b", "1", "", "1", "41", ""}});
    // Created before the filling, because the message is given during it; the notifier must hold
    // exactly one.
    testsupport::ScopedRecordingNotifier notifier;
    // The group's level fails with a message, and the search goes on to the stand, whose row has a
    // blank element cell and gives 41. Unlike a table that lacks the element key, this does not
    // stop the filling.
    u.skupina->DoplnOchrPrir(false);
    EXPECT_EQ(u.skupina->GetPO_KOD(), 41);
    ASSERT_EQ(notifier->Texts().size(), 1U);
    EXPECT_EQ(notifier->Texts().front(), "Tabulka :" + u.tables.back()->TableName() + " chyba při ApplyRange");
    EXPECT_TRUE(u.ZadnyRozsah());
}
