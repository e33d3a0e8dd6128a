/*
 * Keeps a short, saved list of recently used data folders and creates new data folders from a
 * template. NactiZdroje reads the list, PotvrdZdroj enters a folder into it through
 * TZdrojeMN::ZdrojAdresare, stamps the time of use and saves the whole list again. ZalozNovyZdroj
 * works on the disk alone and does not touch the list, so a new folder enters it only through
 * PotvrdZdroj. The folder question goes through one replaceable function shared by the whole
 * program. RegistrujZdroje has to run before a saved list is read.
 */
#include "forest/sources/Zdroje.h"

#include "kernel/ErrorSentence.h"
#include "kernel/ShippedCopies.h"

#include "forest/codelists/ForestDialogs.h"
#include "forest/model/SetFiles.h"
#include "kernel/DateTimeText.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "forest/model/ForestDataSources.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The names are looked up as text: ZdrojAdresare asks for the maximum of "DateTimeJakoMinusFloat",
// so renaming that entry here means changing it there too. The two read-only entries are derived
// from MDateTime and have no setter.
constexpr kernel::PropInfo kZdrojeProperties[] = {
    kernel::Property<&TZdroje::GetLHC_KOD, &TZdroje::SetLHC_KOD>("LHC_KOD"),
    kernel::Property<&TZdroje::GetLHC_NAZ, &TZdroje::SetLHC_NAZ>("LHC_NAZ"),
    kernel::Property<&TZdroje::GetZDROJ_ADR, &TZdroje::SetZDROJ_ADR>("ZDROJ_ADR"),
    kernel::Property<&TZdroje::GetMDateTime, &TZdroje::SetMDateTime>("MDateTime"),
    kernel::ReadOnly<&TZdroje::GetSDateTime>("SDateTime"),
    kernel::ReadOnly<&TZdroje::GetDateTimeJakoMinusFloat>("DateTimeJakoMinusFloat"),
};

std::string Orezany(const std::string& text)
{
    const auto zacatek = text.find_first_not_of(" \t");
    const auto konec = text.find_last_not_of(" \t");
    // Text of blanks alone has no first character to keep, and substr from npos would throw, hence
    // the test. For "  C:\A " the bounds are 2 and 5, which gives the 4 characters "C:\A".
    return zacatek == std::string::npos ? std::string() : text.substr(zacatek, konec - zacatek + 1);
}

std::string Porovnatelny(const std::string& adresar)
{
    std::string text = Orezany(adresar);
    // The lambda takes unsigned char because toupper is undefined for negative values, which
    // accented letters can have as plain char. Separators are not unified, so "D:\Data" matches "
    // d:\data" but not "D:/Data".
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

/// The file of the folder with that name without regard to case (old sets have upper-case names).
fs::path SouborVeSlozce(const fs::path& slozka, const std::string& jmeno)
{
    // With the error code a missing or unreadable folder yields an empty iteration instead of an
    // exception, and the caller gets the same empty path as for a file that is not there.
    std::error_code chyba;
    for (const fs::directory_entry& polozka : fs::directory_iterator(slozka, chyba))
        if (Porovnatelny(polozka.path().filename().string()) == Porovnatelny(jmeno))
            return polozka.path();
    return {};
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TZdroje, TObecnyLesniPrvek, kZdrojeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TZdrojeMN, TLesniMnozina);

std::string TZdroje::GetSDateTime() const
{
    return kernel::DateTimeToStr(m_mDateTime);
}

void TZdrojeMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TZdroje::StaticClass());
    SetPredponaName("Zdroje");
}

TZdroje* TZdrojeMN::ZdrojAdresare(const std::string& adresar)
{
    // Only elements that really are TZdroje are gathered, so the limit below counts those and not
    // ElementsCount().
    std::vector<TZdroje*> zdroje;
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* zdroj = dynamic_cast<TZdroje*>(Get(i)))
            zdroje.push_back(zdroj);
    for (TZdroje* zdroj : zdroje)
        if (Porovnatelny(zdroj->GetZDROJ_ADR()) == Porovnatelny(adresar))
        {
            SetAktualniPrvek(zdroj);
            return zdroj;
        }
    TZdroje* zdroj = nullptr;
    if (static_cast<int>(zdroje.size()) < kNejviceZdroju)
    {
        // A new element has time 0 until the caller stamps it, and 0 is above every negated real
        // date, so an unstamped entry would be the first to be replaced.
        zdroj = kernel::NewElement<TZdroje>();
        AddElement(zdroj);
    }
    else
        zdroj = dynamic_cast<TZdroje*>(PrvekSMaximem("DateTimeJakoMinusFloat"));
    // Only the folder changes here. A reused element still carries the code, name and time of its
    // former source until PotvrdZdroj overwrites them. With times 45000.5 and 45010.25 the negated
    // values are -45000.5 and -45010.25; the first is larger, so the older source gives way.
    zdroj->SetZDROJ_ADR(adresar);
    SetAktualniPrvek(zdroj);
    return zdroj;
}

namespace forest_sources {

void RegistrujZdroje()
{
    RegisterMevraClass(TZdroje::StaticClass());
    RegisterMevraClass(TZdrojeMN::StaticClass());
}

namespace {

DialogAdresare& Dialog()
{
    // Being local to the function, the holder is constructed on first use, so a dialog can be
    // installed even while other static objects are still being initialised.
    static DialogAdresare dialog;
    return dialog;
}

} // namespace

DialogAdresare InstallDialogAdresare(DialogAdresare dialog)
{
    // The previous dialog is handed back so that a caller can reinstall it afterwards.
    return std::exchange(Dialog(), std::move(dialog));
}

std::string VyberAdresar(const VolbyAdresare& volby)
{
    if (Dialog())
        return Dialog()(volby);
    // The platform's picker receives just the caption and start folder; the mask, layout and
    // button choices matter only to an installed dialog.
    return platform::Dialogs().PickFolder(volby.titulek, volby.start).value_or(forest::DataSourceServices::kNicSeNevybralo);
}

std::string VyberAdresarDB(bool novyAdresar, const std::string& start, const std::string& titulek, int rozvrzeni)
{
    // The values are matched to the fields of VolbyAdresare by position, so reordering that struct
    // would silently change their meaning; the literal false is `alias`.
    return VyberAdresar({novyAdresar, start, titulek, rozvrzeni, false, "*.DB"});
}

std::string VyberAdresarProste(const std::string& start, const std::string& titulek, const std::string& maska,
                               int rozvrzeni)
{
    return VyberAdresar({false, start, titulek, rozvrzeni, false, maska});
}

std::string SouborZdroju()
{
    return (fs::path(kernel::WinDirStr()) / "ZdrojeAdr.mev").string();
}

kernel::ElementPtr<TZdrojeMN> NactiZdroje(const std::string& soubor)
{
    // Made up front so that each early return hands out a usable list and callers need no null
    // test.
    kernel::ElementPtr<TZdrojeMN> prazdne(kernel::MakeElement<TZdrojeMN>());
    std::error_code chyba;
    if (!fs::exists(soubor, chyba))
        return prazdne;
    // A file that cannot be read is reported by the reader itself.
    kernel::ElementPtr<TOwnerEntity> nactene(forest::NactiObjektovySoubor(soubor, false));
    if (!nactene)
        return prazdne;
    if (!nactene->Is<TZdrojeMN>())
    {
        platform::Notify().ShowInformation("Soubor \"" + soubor + "\" neobsahuje seznam zdrojů dat.");
        return prazdne;
    }
    // The type was checked above, which makes the static_cast valid; release() passes ownership
    // on, so the element is not destroyed together with `nactene`.
    return kernel::ElementPtr<TZdrojeMN>(static_cast<TZdrojeMN*>(nactene.release()));
}

bool PotvrdZdroj(TZdrojeMN& zdroje, const std::string& adresar, const std::string& soubor)
{
    // The table is looked for before ZdrojAdresare is called, because with a full list that call
    // gives up the oldest entry.
    const fs::path tabulka = SouborVeSlozce(Orezany(adresar), "LHC.DB");
    // A folder without the unit's table takes no place in the list.
    if (tabulka.empty())
        return false;
    TZdroje* zdroj = zdroje.ZdrojAdresare(adresar);
    platform::db::Table lhc;
    lhc.SetTableName(tabulka.string());
    lhc.Open();
    lhc.First();
    zdroj->SetLHC_KOD(static_cast<std::int32_t>(lhc.FieldByName("LHC_KOD").AsInteger()));
    zdroj->SetLHC_NAZ(lhc.FieldByName("LHC_NAZ").AsString());
    lhc.Close();
    // The fresh time makes this the most recently used entry and so the last candidate for
    // replacement.
    zdroj->SetMDateTime(kernel::DateTimeFromWallTime(platform::CurrentClock().Now()));
    std::error_code chyba;
    fs::create_directories(fs::path(soubor).parent_path(), chyba);
    forest::UlozObjektovySoubor(&zdroje, soubor, 0);
    return true;
}

bool ZalozNovyZdroj(const std::string& adresar, const std::string& adresarProgramu, const VyberPHS& vyberPHS)
{
    const fs::path slozka = fs::path(adresar);
    if (!SouborVeSlozce(slozka, "oddeleni.db").empty())
    {
        forest::TdotazF1 dotaz;
        dotaz.caption = "Dotaz na přepsání zdroje";
        dotaz.label1 = "Adresář " + adresar + " už obsahuje .DB soubory.";
        dotaz.label2 = "Mám je přepsat ?";
        dotaz.ShowModal();
        if (!dotaz.GetOdpoved())
            return false;
    }
    const fs::path sablona = fs::path(adresarProgramu) / "PRAZDDATA" / "ZDROJ";
    const fs::path phs = slozka.parent_path() / "PHS";
    std::error_code chyba;
    if (!fs::exists(phs, chyba))
    {
        // Without a chooser the result is the same as when the user picks nothing: an empty PHS
        // folder is created beside the new source.
        const std::string vybrany = vyberPHS ? vyberPHS((fs::path(adresarProgramu) / "PRAZDDATA" / "PHS").string())
                                             : std::string("NicSeNevybralo");
        if (vybrany == "NicSeNevybralo")
            fs::create_directories(phs, chyba);
        // The plan folder appears whole or not at all: a folder that exists is never filled again.
        else if (const std::error_code duvod = kernel::CopyFolderWhole(vybrany, phs))
        {
            platform::Notify().ShowError("Složku PHS \"" + phs.string() + "\" nelze vytvořit kopií složky \"" +
                                             vybrany + "\". " + kernel::SayErrorCode(duvod, phs.string()) +
                                             " Nový zdroj dat nebyl založen.",
                                         "");
            return false;
        }
    }
    // The template is copied whole into a scratch folder beside the target (what a killed copy left there goes
    // first) and the folder is then renamed into place in one step: a copy killed or stopped by a full disk leaves
    // the target as it was, never a source with part of its tables.
    const fs::path rozpracovany = slozka.parent_path() / ("." + slozka.filename().string() + ".novy-zdroj");
    // For "D:\data\A" the scratch folder is "D:\data\.A.novy-zdroj". It shares the target's parent
    // because a rename cannot move a folder to another file system.
    fs::remove_all(rozpracovany, chyba);
    if (const std::error_code duvod = kernel::CopyFolderWhole(sablona, rozpracovany))
    {
        fs::remove_all(rozpracovany, chyba);
        platform::Notify().ShowError("Nový zdroj dat nelze založit: šablonu \"" + sablona.string() +
                                         "\" nejde zkopírovat do \"" + slozka.parent_path().string() + "\". " +
                                         kernel::SayErrorCode(duvod, slozka.parent_path().string()),
                                     "");
        return false;
    }
    // An empty folder (the one the folder question has just made) is replaced by the rename itself; the files of a
    // folder the user let overwrite are kept aside whole, and said where.
    fs::path uschovano;
    // The test is for any content, so a folder that holds other files but no oddeleni.db is also
    // set aside, although no question was asked about it.
    if (fs::exists(slozka, chyba) && !fs::is_empty(slozka, chyba))
    {
        uschovano = kernel::SetCopyAside(slozka, chyba);
        if (uschovano.empty())
        {
            fs::remove_all(rozpracovany, chyba);
            platform::Notify().ShowError("Nový zdroj dat nelze založit: složku \"" + slozka.string() +
                                             "\" nelze uschovat stranou. " +
                                             kernel::SayErrorCode(chyba, slozka.string()),
                                         "");
            return false;
        }
    }
    fs::create_directories(slozka.parent_path(), chyba);
    // The rename resets `chyba` on success, so the test below judges this step alone and not the
    // calls before it.
    fs::rename(rozpracovany, slozka, chyba);
    if (chyba)
    {
        // The reason is put into words first, since the clean-up calls below reuse `chyba` and
        // would overwrite it. The folder set aside then gets its old name back.
        const std::string duvod = kernel::SayErrorCode(chyba, slozka.string());
        if (!uschovano.empty())
            fs::rename(uschovano, slozka, chyba);
        fs::remove_all(rozpracovany, chyba);
        platform::Notify().ShowError(
            "Nový zdroj dat nelze založit: složku \"" + slozka.string() + "\" nelze vytvořit. " + duvod, "");
        return false;
    }
    if (!uschovano.empty())
        platform::Notify().ShowInformation("Původní soubory složky \"" + slozka.string() + "\" jsou uschovány ve "
                                           "složce \"" + uschovano.string() + "\".");
    return true;
}

} // namespace forest_sources
