#pragma once

#include "forest/model/ForestDataSources.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TLesniCelek;
class TOddeleni;

namespace forest {

/**
 * A forest unit read from the text files of the national forest-plan exchange standard: stands (PP.FST),
 * non-forest land (BZL.FST) and other land (JP.FST), each sorted by compartment, and for the IS 98 edition the
 * header (LHC.FST), five code lists and the owners. One scan notes where each compartment starts in each file;
 * a compartment is then built by merging the rows of the three files that belong to the lowest compartment not
 * yet read, every row applied twice by the row importer (first to create its elements, then to set them).
 */
class StandardFilesSource : public UnitSource
{
public:
    StandardFilesSource(TLesniCelek& unit, bool is98);

    /// Opens the readers and importers of the unit's standard folder (and fills the IS 98 code sets); false for a
    /// missing folder, said in a message, or when no reader of such files is installed.
    bool Priprav(TLHC& header) override;
    /// The IS 98 header is applied when the first compartment is positioned.
    void NactiHlavicku(TLHC&) override {}
    std::vector<std::string> SeznamOddeleni(TLHC& header) override;
    /// Indexes the files and positions the readers at the first compartment of the list.
    void NaPrvniOddeleni() override;
    /// Builds the compartment at the readers' positions; nil when every file is read.
    TOddeleni* NactiOddeleni() override;
    /// Every data file is read.
    bool JeKonec() override;

    /// Notes where each compartment starts in each data file, and lists the compartments with the unit.
    void IndexujStandard();
    /// Positions the readers at the compartment (the IS 98 header row applied) and builds it; nil when the files
    /// hold nothing more.
    TOddeleni* NactiOddeleniCislo(int compartment);
    /// Builds the next compartment from the readers' positions, with or without the progress window.
    TOddeleni* NactiDalsiOddeleni(bool showProgress);
    /// The lowest compartment among the three data readers; a reader at its end counts as 30000.
    int NejmensiOddeleni() const;

    /// The byte offset of each compartment's first row in the stands, non-forest land and other land files.
    const std::map<int, std::int64_t>& Index(int file) const { return m_soubory[file].index; }

private:
    enum Soubor
    {
        kPP,
        kBZL,
        kJP,
        kPocetDat,
        kLHC = kPocetDat
    };

    struct CteniSouboru
    {
        std::unique_ptr<StandardDataReader> ctenar;
        std::unique_ptr<StandardRowImport> import;
        std::map<int, std::int64_t> index;
    };

    void NactiCiselnikyIS98(const std::string& folder);
    void Posun(int compartment);
    bool NaKonci(int file) const;
    int Oddeleni(int file) const;
    /// Applies the reader's current row twice and reads the next one.
    void Uplatni(int file);

    TLesniCelek& m_unit;
    bool m_is98;
    CteniSouboru m_soubory[4];
    bool m_pripraveno = false;
};

} // namespace forest
