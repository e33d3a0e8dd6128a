#pragma once

#include "forest/model/TLesniMnozina.h"
#include "forest/model/TObecnyLesniPrvek.h"

#include <array>
#include <cstdint>
#include <string>

namespace platform::db {
class Table;
}

/**
 * The management directives of a national park: per target management group, management type and site type, the
 * main species with their required shares and the allowed species. The forest unit's code sets hold them as one
 * typed set, filled from the directive table of a data source. A grading clears a row's marks, enters the shares
 * of a stand group's trees and then asks whether the main trees reached half or three quarters of their
 * required shares.
 */

class TParkRSH : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TParkRSH)

    static constexpr int kPocetSLT = 10;
    static constexpr int kPocetMNG = 3;
    static constexpr int kPocetHlavnich = 4;
    static constexpr int kPocetPovolenych = 7;

    std::int32_t TVL = 0;
    /// Site types (or forest types) of up to 3 characters.
    std::array<std::string, kPocetSLT> SLT_LT;
    /// Management types; all 0 means any.
    std::array<std::int32_t, kPocetMNG> MNG{};
    /// Main tree of up to 3 characters and their required shares.
    std::array<std::string, kPocetHlavnich> HL_DR;
    std::array<std::int32_t, kPocetHlavnich> ZAST_DR{};
    /// Main tree i reached more than 0.499 and more than 0.749 of its required share.
    std::array<bool, kPocetHlavnich> Nad50{};
    std::array<bool, kPocetHlavnich> Nad75{};
    /// Allowed tree of up to 3 characters.
    std::array<std::string, kPocetPovolenych> V_DR;

    /// Clears all eight marks.
    void VynulujZapocty();
    /**
     * Enters a tree's share: each main tree equal to it (blanks ignored) gets its marks set where the share
     * divided by the required share exceeds 0.749 or 0.499. A required share of 0 or less counts as reached at both
     * levels. Marks are only ever set here.
     */
    void ZapoctiZastoupeni(const std::string& drevina, double zastoupeni);
    /// Whether the tree (blanks ignored) is one of the allowed tree.
    bool JePovolenaDrevina(const std::string& drevina) const;
    /// Whether every filled main tree has its mark of more than 0.749; true for a row without main tree.
    bool SplnenoNad75() const { return Splneno(Nad75); }
    bool SplnenoNad50() const { return Splneno(Nad50); }

private:
    bool Splneno(const std::array<bool, kPocetHlavnich>& marks) const;
};

class TParkRSHMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TParkRSHMN)
    void Create() override;

    /**
     * Adds one row per record of the directive table: numbers read as their digits (0 when blank), short texts
     * cut to their first 3 characters. The table is opened and closed here. A number with no digit, or digits
     * beyond 32 bits, raises platform::Exception naming the table, row and column, and the set keeps only the rows
     * it had before.
     */
    void NactiZTabulky(platform::db::Table& table);
    /**
     * The last row (in set order) for the target group whose management types are all 0 or include the
     * management type, and one of whose site types starts with the key: the site type cut to 3 characters, its
     * first two characters when it has 3. Nil when none matches.
     */
    TParkRSH* NajdiSmernici(std::int32_t tvl, const std::string& slt, std::int32_t mng) const;
};
