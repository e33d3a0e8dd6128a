#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TCondition;
class TLHC;
class TLesniCelek;
class TOddeleni;

/**
 * What the forest model calls upward, in the libraries above it: the data sources of forest/sources/ and the
 * standard-file readers of the exchange library install their services here at start. The model itself sits
 * below them and cannot call them directly. Each entry has the behaviour of the program without those libraries
 * (a test, a tool that links the model alone); the libraries override the entries they serve.
 */
namespace forest {

class ZdrojCelku;

class SluzbyZdroju
{
public:
    virtual ~SluzbyZdroju() = default;

    /**
     * The data module that reads sources of `kind` for the unit (the table-set modules, the server forms, the
     * readers of plan and standard files), owned by the unit from then on. Null when no library serves the kind:
     * the model alone reads no source.
     */
    virtual std::unique_ptr<ZdrojCelku> VytvorZdroj(TLesniCelek& unit, std::uint8_t kind);
    /// The column names in the header of a forest-plan standard data file; none for a missing or unreadable file
    /// (and from the model alone, which has no reader of such files).
    virtual std::vector<std::string> SloupceSouboruStandardu(const std::string& file);

    /// Compiles a condition text with the script package's condition compiler; the caller frees the result.
    /// Null for a text without any condition; a text that does not compile raises EConditionError.
    virtual TCondition* VytvorPodminku(const std::string& text);
};

/**
 * The name look-ups of an enterprise database that a forest unit was loaded from: the data source that reads such
 * a unit hands one to the unit's code sets, which otherwise take names from their own sets. Each answers the name
 * of a code, or the code between two "-" when the database has none.
 */
class NazvyPodniku
{
public:
    virtual ~NazvyPodniku() = default;

    virtual std::string NazevKatastru(const std::string& kod) = 0;
    virtual std::string NazevMajetku(const std::string& kodMajetku, const std::string& druhMajetku) = 0;
    virtual std::string NazevOLH(const std::string& kod) = 0;
    virtual std::string NazevOrgUrovne(const std::string& uroven, const std::string& kod) = 0;
};

/**
 * One data module of a forest unit: it fills the header, binds the unit's code lists and builds the unit's
 * compartments one at a time from its current position in the source. The unit owns it for its lifetime.
 */
class ZdrojCelku
{
public:
    virtual ~ZdrojCelku() = default;

    /**
     * Gets the source ready for a load: a server source lets the user pick the forest unit and stores its codes
     * in the header. False stops the load (nothing chosen, the database not connected).
     */
    virtual bool Priprav(TLHC& header)
    {
        (void)header;
        return true;
    }
    /// Fills the header from the source and binds the unit's code lists to the module's tables; a newer table set
    /// also gives the header its edition switches and MZD fill mode.
    virtual void NactiHlavicku(TLHC& header) = 0;
    /// The compartment numbers of the source, as read (the unit pads, sorts and drops doubles).
    virtual std::vector<std::string> SeznamOddeleni(TLHC& header) = 0;
    /// Moves to the first compartment of the source.
    virtual void NaPrvniOddeleni() = 0;
    /// Builds the compartment at the current position with all its content and moves past it; the caller owns
    /// it. Null when the source is at its end.
    virtual TOddeleni* NactiOddeleni() = 0;
    /// Whether the source has no further compartment.
    virtual bool JeKonec() = 0;
    /// Whether the module hands out further compartments after the first (server sources keep the first one).
    virtual bool CteDalsiOddeleni() const { return true; }
    /// The data folder and the PHS folder of a table-set source ("PATH=" lines of its databases, without the
    /// "PATH="); empty for other sources.
    virtual std::string AdresarDat() { return {}; }
    virtual std::string AdresarPHS() { return {}; }
};

/// The installed services (those of the model alone until others are installed).
SluzbyZdroju& Zdroje();
/// Installs services and returns the previous ones (null when they were the model's own); null puts those back.
std::unique_ptr<SluzbyZdroju> InstallZdroje(std::unique_ptr<SluzbyZdroju> services);

/// Zdroje().VytvorPodminku.
TCondition* VytvorPodminku(const std::string& text);

} // namespace forest
