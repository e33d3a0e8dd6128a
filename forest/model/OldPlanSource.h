#pragma once

#include "forest/model/ForestDataSources.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TLesniCelek;

namespace forest {

/**
 * A forest unit read from old plan files of 160-column records. A unit's data may be spread over several version
 * files in one folder, named by the unit's code, a dot, the version and "V" (123.01V, 123.02V). The source lists
 * the compartments of every version file, remembers which file holds each, and walks the compartments in file
 * order from the lowest version to the highest.
 *
 * Version files are taken in ascending version order, whatever order the folder lists them in, so the file that
 * a compartment is read from does not depend on the file system: a compartment held by several version files is
 * read from the lowest of them, both when asked for by number and in a walk (which skips its later copies).
 */
class Lhp160Source : public UnitSource
{
public:
    explicit Lhp160Source(TLesniCelek& unit);

    /// Takes a new reader and lists the compartments; false when no reader of such files is installed.
    bool Priprav(TLHC& header) override;
    /// Fills the header from the first record of the lowest version.
    void NactiHlavicku(TLHC& header) override;
    std::vector<std::string> SeznamOddeleni(TLHC& header) override;
    /// Stands on the first compartment of the list.
    void NaPrvniOddeleni() override;
    /// The compartment at the reader's record, moving on to the next version file when the current one is read.
    TOddeleni* NactiOddeleni() override;
    /// The reader is at its end in the highest version.
    bool JeKonec() override;

    /// Scans every version file of the unit and fills the compartment lists.
    void VytvorSeznamOddeleni();
    /// Reads one compartment from the version file that holds it; nil for a compartment of no file.
    TOddeleni* NactiOddeleniCislo(int compartment);
    /// The highest version, -1 without version files.
    int NejvyssiVerze() const;
    /// The lowest version, 1000 without version files.
    int NejnizsiVerze() const;
    /// The name of the version file after the reader's current one; empty after the highest.
    std::string DalsiSoubor() const;
    bool JeNejvyssiVerze() const;
    /// Each compartment padded to three characters with the version text of the file that holds it.
    const std::map<std::string, std::string>& VerzeOddeleni() const { return m_verzeOddeleni; }

private:
    struct SouborVerze
    {
        std::string name;    ///< the file name as found in the folder
        std::string version; ///< the version as the name writes it ("01")
    };

    void OtevriVerzi(int version);
    /// Opens the version file that holds the listed compartment and stands on its first record.
    void NajdiOddeleni(const std::string& compartment);
    std::string CestaSouboru(const std::string& name) const;
    /// The compartment of the reader's record, padded to three characters.
    std::string OddeleniZaznamu() const;

    TLesniCelek& m_unit;
    std::unique_ptr<Lhp160Reader> m_reader;
    std::map<int, SouborVerze> m_soubory;
    std::map<std::string, std::string> m_verzeOddeleni;
    std::vector<std::string> m_oddeleni;
    int m_aktualniVerze = -1;
};

} // namespace forest
