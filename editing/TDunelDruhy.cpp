/*
 * Loads the table of Dunel kinds and searches it by code or name. Writing the directory path runs
 * Load, which reads the whole table, then frees the old children and sorts the new kinds by type
 * letter into the lists B, L and P, leaving other letters directly below the catalogue. A search
 * in a list sets that list's current kind, and the catalogue's B and L searches copy the result
 * into the catalogue's own current kind. That one is shared by both, so the latest search wins.
 */
#include "editing/TDunelDruhy.h"

#include "editing/KindTable.h"
#include "kernel/CzechCollation.h"
#include "kernel/ErrorSentence.h"
#include "kernel/NamedChild.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Paths.h"
#include "platform/Services.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr kernel::PropInfo kDunelDruhProperties[] = {
    kernel::Property<&TDunelDruh::GetZnacka, &TDunelDruh::SetZnacka>("Znacka"),
    kernel::Property<&TDunelDruh::GetKOD, &TDunelDruh::SetKOD>("KOD"),
    kernel::Property<&TDunelDruh::GetBarva, &TDunelDruh::SetBarva>("Barva"),
    kernel::Property<&TDunelDruh::GetTyp, &TDunelDruh::SetTyp>("Typ"),
    kernel::Property<&TDunelDruh::GetZaloha, &TDunelDruh::SetZaloha>("Zaloha"),
    kernel::Property<&TDunelDruh::GetTrida, &TDunelDruh::SetTrida>("Trida"),
};

constexpr kernel::PropInfo kDunelDruhCollectionProperties[] = {
    kernel::Property<&TDunelDruhCollection::GetActualDruh, &TDunelDruhCollection::SetActualDruh>("ActualDruh")
        .NotStored(),
    kernel::WriteOnly<&TDunelDruhCollection::SetFindDruhKod>("FindDruhKod"),
    kernel::WriteOnly<&TDunelDruhCollection::SetFindDruhName>("FindDruhName"),
    kernel::ReadOnly<&TDunelDruhCollection::GetActualDruhKod>("ActualDruhKod"),
    kernel::ReadOnly<&TDunelDruhCollection::GetActualDruhName>("ActualDruhName"),
};

constexpr kernel::PropInfo kDunelDruhyProperties[] = {
    kernel::Property<&TDunelDruhy::GetDBFPath, &TDunelDruhy::SetDBFPath>("DBFPath"),
    kernel::ReadOnly<&TDunelDruhy::GetB>("B"),
    kernel::ReadOnly<&TDunelDruhy::GetL>("L"),
    kernel::ReadOnly<&TDunelDruhy::GetP>("P"),
    kernel::WriteOnly<&TDunelDruhy::SetFindBDruhKod>("FindBDruhKod"),
    kernel::WriteOnly<&TDunelDruhy::SetFindBDruhName>("FindBDruhName"),
    kernel::WriteOnly<&TDunelDruhy::SetFindLDruhKod>("FindLDruhKod"),
    kernel::WriteOnly<&TDunelDruhy::SetFindLDruhName>("FindLDruhName"),
};

TDunelDruh* NewKind(const editing::KindRow& row)
{
    auto* druh = kernel::NewElement<TDunelDruh>();
    druh->SetName(row.name);
    druh->SetZnacka(row.znacka);
    druh->SetKOD(row.kod);
    druh->SetBarva(row.barva);
    druh->SetTyp(row.typ);
    druh->SetZaloha(row.zaloha);
    druh->SetTrida(row.trida);
    return druh;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDunelDruh, TOwnerElement, kDunelDruhProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelDruhCollection, TOwnerEntity, kDunelDruhCollectionProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelDruhy, TDunelDruhCollection, kDunelDruhyProperties);

// 0 is also the default code of a new TDunelDruh, so it does not prove by itself that no kind is
// current; GetActualDruh tells the two apart.
std::int32_t TDunelDruhCollection::GetActualDruhKod() const
{
    const TDunelDruh* druh = GetActualDruh();
    return druh ? druh->GetKOD() : 0;
}

std::string TDunelDruhCollection::GetActualDruhName() const
{
    const TDunelDruh* druh = GetActualDruh();
    return druh ? druh->GetName() : " ";
}

// The current kind is cleared first, so an unknown code does not leave the result of an earlier
// search. The cast skips children that are not kinds, and of duplicates the first in child order
// wins: with codes 5, 7, 7 a search for 7 stops at the second child.
void TDunelDruhCollection::SetFindDruhKod(std::int32_t kod)
{
    SetActualDruh(nullptr);
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* druh = dynamic_cast<TDunelDruh*>(Get(i)); druh && druh->GetKOD() == kod)
        {
            SetActualDruh(druh);
            return;
        }
}

void TDunelDruhCollection::SetFindDruhName(const std::string& name)
{
    SetActualDruh(nullptr);
    // Both sides are upper-cased, the wanted name once before the loop, so "Les" finds "LES".
    const std::string wanted = kernel::UpperCase(name);
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* druh = dynamic_cast<TDunelDruh*>(Get(i)); druh && kernel::UpperCase(druh->GetName()) == wanted)
        {
            SetActualDruh(druh);
            return;
        }
}

// The current kind stays as it is; it is not cleared as in the base search.
void TDunelDruhy::SetFindDruhKod(std::int32_t) {}

void TDunelDruhy::SetFindDruhName(const std::string&) {}

TDunelDruhCollection* TDunelDruhy::TypeList(const std::string& name)
{
    return kernel::NamedChild<TDunelDruhCollection>(*this, name);
}

TDunelDruhCollection* TDunelDruhy::GetB()
{
    return TypeList("B");
}

TDunelDruhCollection* TDunelDruhy::GetL()
{
    return TypeList("L");
}

TDunelDruhCollection* TDunelDruhy::GetP()
{
    return TypeList("P");
}

// The list keeps its own current kind as well. Copying it up, null included, makes a failed search
// clear the catalogue's current kind too.
void TDunelDruhy::SetFindBDruhKod(std::int32_t kod)
{
    TDunelDruhCollection* list = GetB();
    list->SetFindDruhKod(kod);
    SetActualDruh(list->GetActualDruh());
}

void TDunelDruhy::SetFindBDruhName(const std::string& name)
{
    TDunelDruhCollection* list = GetB();
    list->SetFindDruhName(name);
    SetActualDruh(list->GetActualDruh());
}

void TDunelDruhy::SetFindLDruhKod(std::int32_t kod)
{
    TDunelDruhCollection* list = GetL();
    list->SetFindDruhKod(kod);
    SetActualDruh(list->GetActualDruh());
}

void TDunelDruhy::SetFindLDruhName(const std::string& name)
{
    TDunelDruhCollection* list = GetL();
    list->SetFindDruhName(name);
    SetActualDruh(list->GetActualDruh());
}

// The path is stored before loading and stays stored when loading fails, so it can name a
// directory whose table is not the one in memory. Writing the same path again rereads the table.
void TDunelDruhy::SetDBFPath(const std::string& path)
{
    m_dbfPath = path;
    Load();
}

void TDunelDruhy::Load()
{
    // A relative or empty directory lies under the program's root, as every file the program reads.
    std::string directory = kernel::GetAbsolutePath(m_dbfPath);
    kernel::CheckBackSlash(directory);
    const std::string expected = directory + editing::kKindTableName;
    const std::optional<std::string> found = platform::FindCaseInsensitive(expected);
    if (!found || !std::filesystem::is_regular_file(*found))
    {
        platform::Notify().ShowInformation("Soubor " + expected + " asi neexistuje... nelze načíst druhy z Dunelu");
        return;
    }
    std::vector<editing::KindRow> rows;
    try
    {
        rows = editing::ReadKindTable(*found);
    }
    catch (const platform::Exception& error)
    {
        // The whole table is read before anything is replaced, so a bad table leaves the kinds loaded before.
        platform::Notify().ShowError(kernel::SayError(error));
        return;
    }
    // Done before FreeAll, since the current kind may be among the children about to be freed. The
    // type lists go as well; GetB, GetL and GetP create them again when the first row of their
    // letter arrives.
    SetActualDruh(nullptr);
    FreeAll();
    for (const editing::KindRow& row : rows)
    {
        TDunelDruh* druh = NewKind(row);
        // The letter is compared exactly: U'L' goes to the lines, while U'l' takes the default
        // branch.
        switch (row.typ)
        {
        case U'B':
            GetB()->AddElement(druh);
            break;
        case U'L':
            GetL()->AddElement(druh);
            break;
        case U'P':
            GetP()->AddElement(druh);
            break;
        default:
            AddElement(druh);
            break;
        }
    }
}
