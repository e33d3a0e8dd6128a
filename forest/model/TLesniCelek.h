#pragma once

#include "forest/model/ForestDataSources.h"
#include "forest/model/TObecnyLesniPrvek.h"
#include "kernel/Ref.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TCiselMevra;
class TLHC;
class TOddDilPorSkABlokMapyMN;
class TStringListElement;
class TOddeleni;
class TTransforDleMajiteleMN;

namespace forest {
class TextovyPrvek;
}

/**
 * One whole forest unit as read from one data source. It finds out what a folder holds, loads the header and
 * the first compartment, and then hands out the further compartments one at a time in source order: the header
 * keeps a single compartment, so a tool walks a unit of any size holding one compartment.
 *
 * The data modules that read each kind of source live in the libraries above the model; the unit asks the
 * installed data-source services for them (forest::Zdroje().VytvorZdroj) on first use and owns them. Header,
 * code lists, code sets and item lists are created when first asked for.
 */
class TLesniCelek : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TLesniCelek)

    /// The source kinds.
    enum Zdroj : std::uint8_t
    {
        kLHP160 = 0,
        kRur97 = 1,
        kRur98 = 2,
        kStandard97 = 3,
        kStandard98 = 4,
        kServerLHP = 5,
        kNeznamy = 7,
        kStandard2000 = 8,
        kOracleTrumo = 9,
    };

    static constexpr const char* kRur97Paradox = "Rur97-Paradox";
    static constexpr const char* kRur98Paradox = "Rur98-Paradox";
    static constexpr const char* kNacteniLHP160 = "LHP160";
    /// ZdrojNazev of a unit not read from a table set.
    static constexpr const char* kBezZdroje = "Pěkná blbost";

    void Create() override;
    void Destroy() override;
    tciselnik* GetCiselnik() override;
    TOwnerEntity* GetciselMevraOwnEnt() override;
    TLesniStringListElement* GetSeznamExportStandard() override;

    // --- Children created on first use ---
    /// The header, created and made a child on first access.
    TLHC* GetLHC();
    /// Replaces the reference only.
    void SetLHC(TLHC* header);
    /// The code sets ("CiselMevra"), created with the decision types of "CisDokum.DB" of the code lists.
    TCiselMevra* GetCiselMevra();
    /// The owner transformations, created empty on first use and not made a child.
    TTransforDleMajiteleMN* GetTransforDleMajiteleMN();
    TLesniStringListElement* GetSeznamStandardPP_FST();
    TLesniStringListElement* GetSeznamStandardCPP_FST();
    TLesniStringListElement* GetSeznamStandardCPJ_FST();
    TLesniStringListElement* GetSeznamStandardCPB_FST();
    TLesniStringListElement* GetSeznamStandardBZL_FST();
    TLesniStringListElement* GetSeznamStandardJP_FST();
    TLesniStringListElement* GetSeznamStandardOST_FST();
    TLesniStringListElement* GetSeznamStandardLHC_FST();

    // --- Detection and loading ---
    /**
     * Finds out what kind of source the folder holds and sets the unit's source kind (7 when nothing is found).
     * An empty folder is asked for first. The configuration's zoz.ini [DATABASE] keeps the folder found. A table
     * set under the program's root is read from the user's copy of it (forest::KopieSadyZKorene), and the unit
     * names that copy (KopieZKorene); the copy's tables are brought to the current structure while the copy lock
     * is held, so two programs opening the set together never meet a half-upgraded copy.
     */
    void UrciZdroj(bool showNewFolderButton, const std::string& folder);
    /// Builds the compartment list afresh and loads the header and the first compartment.
    void NactiCelek();
    /// The compartment numbers padded with blanks to three characters, sorted, without doubles (but for a server
    /// unit, which lists a compartment once per variant); built on first use.
    const std::vector<std::string>& GetSeznamOddeleni();
    void ObnovSeznamOddeleni();
    /// Adds a compartment (padded to three characters) that a file reader found to the list, once, in order.
    void PridejDoSeznamuOddeleni(const std::string& padded);
    /// Replaces the compartment in memory by the next one of the source (nothing for sources without a next one).
    void NactiDalsiOddeleni(bool showProgress);
    /// Brings the source's first compartment back when a walk has moved past it, so that a second walk (another
    /// export of the same unit) goes through every compartment again; nothing when the unit still holds it.
    void ZpetNaPrvniOddeleni();
    /// A compartment was written back into the source, whose place in the walk it no longer holds: the next walk
    /// starts again from the source's first compartment.
    void PoZapisuOddeleniDoZdroje()
    {
        m_naPrvnimOddeleni = false;
        m_zapsanoNeulozeno = false;
    }
    /// Values typed into the compartment in memory that the source does not hold (the stand entry sets it): they
    /// leave memory with the compartment, so whoever reads another one asks first. Reading a compartment or
    /// writing it to the source clears it.
    bool GetZapsanoNeulozeno() const { return m_zapsanoNeulozeno; }
    void SetZapsanoNeulozeno(bool value) { m_zapsanoNeulozeno = value; }
    bool JeKonecZdroje();
    void NastavZdrojRur97();
    void NastavZdrojRur98();
    void NastavZdrojLHP160();
    /// The data module of the kind, created on first use; nil when no library serves the kind.
    forest::UnitSource* ZdrojDruhu(std::uint8_t kind);

    /// Whether the owner transformations are applied to each loaded compartment (off until a tool turns it on).
    bool GetProvadetTransformace() const { return m_provadetTransformace; }
    void SetProvadetTransformace(bool on) { m_provadetTransformace = on; }

    // --- Published values ---
    const std::string& GetJakBylNacten() const { return m_jakBylNacten; }
    void SetJakBylNacten(const std::string& text) { m_jakBylNacten = text; }
    const std::string& GetadresarObecnychDatLHP() const { return m_adresarObecnychDat; }
    void SetadresarObecnychDatLHP(const std::string& folder) { m_adresarObecnychDat = folder; }
    const std::string& GetAdresarStandardu() const { return m_adresarStandardu; }
    void SetAdresarStandardu(const std::string& folder) { m_adresarStandardu = folder; }
    std::string GetAdresarIshulu() const;
    const std::string& GetAdrStandardIniFile() const { return m_adrStandardIniFile; }
    void SetAdrStandardIniFile(const std::string& file) { m_adrStandardIniFile = file; }
    std::string GetAdresarTabulky_TBSepMaj();
    std::string GetZdrojNazev();
    std::string GetPHSNazev();
    const std::string& GetAdresarMapy() const { return m_adresarMapy; }
    void SetAdresarMapy(const std::string& folder) { m_adresarMapy = folder; }
    std::int32_t GetstareOddeleni();
    /// The folder of the user's copy the unit was read from in place of a set under the program's root; empty when
    /// it was read where it lies. KopieZKoreneNova: this opening made the copy.
    const std::string& GetKopieZKorene() const { return m_kopieZKorene; }
    bool GetKopieZKoreneNova() const { return m_kopieZKoreneNova; }
    /// The table set is open only for reading: another program holds it (its flock), and the user chose to read
    /// it rather than wait. Nothing writes the set then: no save, no upgrade, no finishing of an interrupted save.
    bool GetSadaJenProCteni() const { return m_sadaJenProCteni; }
    /// Another unit of this program holds the same table set (the project's open unit): its tables are open there,
    /// and a second writer in this program would write under it.
    bool GetSadaOtevrenaJinymCelkem() const;
    /// The folder lay in the root and has no copy the program can write: it was refused with a word, and the
    /// source is unknown; callers say nothing more.
    bool GetZdrojOdmitnut() const { return m_zdrojOdmitnut; }

    /// The control that shows the progress texts of the forest code working on this unit (loading and saving its
    /// compartments); none by default. The unit does not own it.
    forest::TextovyPrvek* GetPrvekPrubehu() const { return m_prvekPrubehu; }
    void SetPrvekPrubehu(forest::TextovyPrvek* control) { m_prvekPrubehu = control; }
    /// The forest unit that owns an element of its tree (through the first owner of each level); none when the
    /// element belongs to no unit.
    static TLesniCelek* Vlastnik(TElement* element);

    // --- Map blocks (MapBlocks.cpp) ---
    /// Lines "compartment=block folder" (compartments padded with blanks to three characters, sorted): loaded or
    /// built on first use. Empty, and nothing kept, without an open project.
    const std::vector<std::string>& GetOddeleniABlokMapy();
    /// The unit's copy of that list (published as OddeleniABlokMapy); nil without an open project.
    TStringListElement* GetOddeleniABlokMapyElem();
    /// The stand-to-block rows: loaded or built on first use; an empty set without an open project, built again
    /// once a project is open.
    TOddDilPorSkABlokMapyMN* GetOddDilPorSkABlokMapy();
    /// Loads the compartment list cached in the project folder, else builds it.
    void NactiOddeleniABlokMapy();
    /// Builds the compartment list from the stand tables of the map folder and caches it in the project folder.
    void VytvorOddeleniABlokMapy();
    /// Loads the stand-to-block set cached in the project folder, else builds it.
    void NactiOddDilPorSkABlokMapy();
    /// Builds the stand-to-block set from the stand tables of the map folder and caches it.
    void VytvorOddDilPorSkABlokMapy();
    /// Collapses the rows of each compartment that lies in a single block into one row with "*".
    void SlucOddDilPorSkABlokMapy();

private:
    /// Takes the table set's flock (shared by this program's units of the same set) or, while another program
    /// holds it, asks whether to read the set only or to wait for it; lets go of the set held before.
    void ZamkniSadu(const std::string& folder);
    void UvolniSadu();
    /// Opens and closes the module of the user's copy of a shipped set (kind Rur97 or Rur98) once, so that its
    /// upgrade and derived tables are made now, while the caller holds the copy lock.
    void UpravKopiiPodZamkem(std::uint8_t kind);

    void NactiPrvniOddeleni();
    /// A folder of the table-set module the unit was read through; `none` for other sources.
    std::string AdresarTabulek(std::string (forest::UnitSource::*folder)(), std::string none);
    /// Adds a loaded compartment to the header (dropping the previous one) and applies the owner transformations.
    void PrijmiOddeleni(TOddeleni* compartment);
    void ProvedTransformace();
    /// The ini of the standard's item lists when the unit was read from a table set; else the message (when
    /// `report`) and nothing.
    std::optional<std::string> IniSeznamu(bool report) const;
    TLesniStringListElement* SeznamStandardu(int index, const char* kind, bool report);

    kernel::Ref<TLHC> m_lhc;
    kernel::Ref<TCiselMevra> m_ciselMevra;
    kernel::Ref<tciselnik> m_ciselnik;
    kernel::Ref<TTransforDleMajiteleMN> m_transformace;
    kernel::Ref<TLesniStringListElement> m_seznamExport;
    std::array<kernel::Ref<TLesniStringListElement>, 8> m_seznamyStandardu;
    std::map<std::uint8_t, std::unique_ptr<forest::UnitSource>> m_zdroje;
    std::optional<std::vector<std::string>> m_seznamOddeleni;
    std::string m_jakBylNacten;
    std::string m_adresarObecnychDat;
    std::string m_adresarStandardu;
    std::string m_adrStandardIniFile;
    std::string m_adresarMapy;
    std::string m_kopieZKorene;
    bool m_kopieZKoreneNova = false;
    bool m_zdrojOdmitnut = false;
    bool m_barevnySloupec = true;
    bool m_provadetTransformace = false;
    std::optional<std::vector<std::string>> m_oddeleniABlokMapy;
    kernel::Ref<TOddDilPorSkABlokMapyMN> m_oddDilPorSkABlokMapy;
    bool m_blokyBezProjektu = false;
    forest::TextovyPrvek* m_prvekPrubehu = nullptr;
    /// The compartment in memory is the first of the source (a load or a rewind put it there).
    bool m_naPrvnimOddeleni = false;
    bool m_zapsanoNeulozeno = false;
    bool m_sadaJenProCteni = false;
    std::string m_zamcenaSada; ///< the set whose flock this unit holds a share of
};

namespace forest {

/**
 * A writer's share of a table set's lock (the flock a unit takes when it opens the set), held while it lives: a
 * save into a set keeps every other program out of it for as long as it writes, whether a unit of this program
 * holds the set or not. Units and writers of this program share the lock.
 */
class ZapisDoSady
{
public:
    /// A share of the lock of the set in `folder`; none while another program holds it. A folder that cannot be
    /// opened gives a share of nothing: the tables' layer says why the set cannot be written.
    static std::unique_ptr<ZapisDoSady> Zamkni(const std::string& folder);
    ~ZapisDoSady();
    ZapisDoSady(const ZapisDoSady&) = delete;
    ZapisDoSady& operator=(const ZapisDoSady&) = delete;

private:
    ZapisDoSady() = default;
    std::string m_klic;
};

} // namespace forest
