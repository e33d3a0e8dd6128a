#pragma once

#include "forest/model/ForestDataSources.h"
#include "kernel/TElement.h"

#include <string>

class TLHC;
class TOddeleni;
class TUnivStareLHP;

namespace forest {
class TextovyPrvek;
}

/**
 * Reading old LHP160 plan files into the forest model: the header from the first record, then one compartment at a
 * time from consecutive records. Each record repeats the fields of its upper levels; a sub-compartment groups the
 * records of one letter, a stand those of one owner (lettered in the order owners first occur), a stand group and
 * its storey those of one group designation, and each record of a stocked storey is one tree species with its
 * afforestation and damage. Values go into the model through the published properties: the items the table of the
 * plan's attributes names for a row are copied into its property, and the values only this format converts or
 * derives (hundreds of an item, items shared or summed over records, the file's fixed values) are set by the reader.
 */
namespace forest_sources {

/**
 * Fills the header from the reader's current record. Its dates and name come from the row of the unit in
 * SEZLHC00.DB of the code-list folder `adresarCiselniku` (opened shared and read only), else they stay
 * provisional: the name made of the record's code parts, today's date as the plan's start.
 */
void NactiLHC_LHP(TLHC& hlavicka, TUnivStareLHP& ctenar, const std::string& adresarCiselniku);

/**
 * Builds the compartment of the current record from its consecutive records and leaves the reader on the first
 * record of the next compartment (or at its end); the caller owns the result. Bad records are reported and skipped.
 * A compartment whose reading breaks off is dropped whole (its records passed over) and null is returned, so the
 * unit is never handed half a compartment; one with a value that is no number where the record states a number is
 * dropped the same way and raises NeciselnePole, which names the file, the record and the value.
 */
TOddeleni* NactiOddeleni_LHP(TUnivStareLHP& ctenar, forest::TextovyPrvek* prubeh);

/// The forest unit's reader of LHP160 files over TUnivStareLHP.
class Lhp160FileReader : public forest::Lhp160Reader
{
public:
    explicit Lhp160FileReader(std::string adresarCiselniku);
    ~Lhp160FileReader() override;

    void Otevri(const std::string& file) override;
    void Dalsi() override;
    bool Konec() const override;
    std::string D7() const override;
    std::int32_t Oddeleni() const override;
    void Zavri() override;
    void NactiHlavicku(TLHC& header) override;
    TOddeleni* NactiOddeleni(forest::TextovyPrvek* prubeh) override;

private:
    std::string m_adresarCiselniku;
    kernel::ElementPtr<TUnivStareLHP> m_ctenar;
};

} // namespace forest_sources
