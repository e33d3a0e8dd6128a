#pragma once

#include "forest/model/TLesniMnozina.h"
#include "forest/model/TObecnyLesniPrvek.h"

#include <cstdint>
#include <functional>
#include <string>

/** One recently used source of forest-inventory data: the folder of a forest unit's tables. */
class TZdroje : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TZdroje)

    std::int32_t GetLHC_KOD() const { return m_lhcKod; }
    void SetLHC_KOD(std::int32_t kod) { m_lhcKod = kod; }
    const std::string& GetLHC_NAZ() const { return m_lhcNaz; }
    void SetLHC_NAZ(const std::string& nazev) { m_lhcNaz = nazev; }
    const std::string& GetZDROJ_ADR() const { return m_zdrojAdr; }
    void SetZDROJ_ADR(const std::string& adresar) { m_zdrojAdr = adresar; }
    /// The last use, as a date and time number (days since 30.12.1899).
    double GetMDateTime() const { return m_mDateTime; }
    void SetMDateTime(double kdy) { m_mDateTime = kdy; }
    std::string GetSDateTime() const;
    /// −MDateTime: the largest belongs to the least recently used source.
    double GetDateTimeJakoMinusFloat() const { return -m_mDateTime; }

private:
    std::int32_t m_lhcKod = 0;
    std::string m_lhcNaz;
    std::string m_zdrojAdr;
    double m_mDateTime = 0;
};

/** The recently used sources, at most 9, kept in ZdrojeAdr.mev of the user's configuration folder. */
class TZdrojeMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TZdrojeMN)

    static constexpr int kNejviceZdroju = 9;

    void Create() override;
    /// The source of the folder (compared trimmed, without regard to case); when there is none a new one while
    /// fewer than 9 are kept, else the least recently used one is reused. Its folder becomes `adresar`.
    TZdroje* ZdrojAdresare(const std::string& adresar);
};

namespace forest_sources {

/// Registers the source classes, so ZdrojeAdr.mev reads back.
void RegistrujZdroje();

/// ZdrojeAdr.mev in the user's configuration folder.
std::string SouborZdroju();
/**
 * The sources kept in the file: an empty list when there is none. A file that cannot be read, or holds no
 * sources list, gives one message and an empty list; the file stays as it is until the next successful change.
 */
kernel::ElementPtr<TZdrojeMN> NactiZdroje(const std::string& soubor);
/**
 * "Vybrat" on a folder: registers it as a source when it holds LHC.DB, with the unit's number and name from the
 * table's first row and the time of now, and writes the list to the file. False (nothing registered, nothing
 * written) for a folder without LHC.DB.
 */
bool PotvrdZdroj(TZdrojeMN& zdroje, const std::string& adresar, const std::string& soubor);

/// What a folder question shows: the new-folder and "ALIAS" buttons, the start folder, caption, layout (1 narrow)
/// and file mask.
struct VolbyAdresare
{
    bool novyAdresar = false;
    std::string start;
    std::string titulek;
    int rozvrzeni = 0;
    bool alias = false;
    std::string maska = "*.*";
};
/// Shows the folder question and answers the folder, "ALIAS" or "NicSeNevybralo".
using DialogAdresare = std::function<std::string(const VolbyAdresare&)>;
/// Installs the dialog (the forms install theirs at start, tests a double) and returns the previous one.
DialogAdresare InstallDialogAdresare(DialogAdresare dialog);
/// The installed dialog; without one the platform's folder picker.
std::string VyberAdresar(const VolbyAdresare& volby);
/// Without "ALIAS", with the mask "*.DB": the data folder of the forest-inventory modules.
std::string VyberAdresarDB(bool novyAdresar, const std::string& start, const std::string& titulek, int rozvrzeni);
/// With neither optional button.
std::string VyberAdresarProste(const std::string& start, const std::string& titulek, const std::string& maska,
                               int rozvrzeni);

/// Asks for a folder holding PHS data; "NicSeNevybralo" when the user chose none.
using VyberPHS = std::function<std::string(const std::string& start)>;
/**
 * Fills a new source folder from the template "<program folder>/PRAZDDATA/ZDROJ". A folder that already holds
 * oddeleni.db is overwritten only when the user says yes; its files are then kept aside whole
 * ("<folder>.uschovano-<date>-<time>", said in a message). A missing "<parent>/PHS" is made a whole copy of the
 * folder the user picks. Both copies are made whole in a scratch folder and renamed into place in one step, so a
 * kill or a full disk leaves no half-made source or PHS; a copy that fails is said with the system's reason and
 * leaves nothing behind. True when the folder was filled.
 */
bool ZalozNovyZdroj(const std::string& adresar, const std::string& adresarProgramu, const VyberPHS& vyberPHS);

} // namespace forest_sources
