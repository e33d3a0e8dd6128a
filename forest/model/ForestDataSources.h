#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TCondition;
class TElement;
namespace forest {
class TextovyPrvek;
}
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

class UnitSource;

/**
 * A reader of old forest-plan files of 160-column records, one file at a time: the file is opened on its first
 * record, and the reader turns the records of one compartment into a compartment of the model.
 */
class Lhp160Reader
{
public:
    virtual ~Lhp160Reader() = default;

    /// Opens the file and stands on its first record. A file that cannot be opened is reported by the reader.
    virtual void Otevri(const std::string& file) = 0;
    /// Moves to the next record; past the last one the reader is at its end.
    virtual void Dalsi() = 0;
    /// Whether a move found no further record.
    virtual bool Konec() const = 0;
    /// The compartment column (D7) of the current record.
    virtual std::string D7() const = 0;
    /// The compartment number of the current record: D7 as a whole number, 0 when blank. A D7 that is no number
    /// raises platform::Exception naming the file, the record and the value.
    virtual std::int32_t Oddeleni() const;
    /// Closes the file that is open.
    virtual void Zavri() = 0;
    /// Fills the forest-unit header from the current record.
    virtual void NactiHlavicku(TLHC& header) = 0;
    /// Builds the compartment of the current record from its records and stands on the first record of the
    /// following compartment; the caller owns the result. The reading's progress texts go to `prubeh` (may be
    /// null), which the caller passes on each call: the unit's control lives only while a tool runs, so the
    /// reader keeps no copy of it.
    virtual TOddeleni* NactiOddeleni(TextovyPrvek* prubeh) = 0;
};

/**
 * A reader of one file of the forest-plan exchange standard: the header is read when it opens, then one row per
 * NactiRadek. Names and values are UTF-8: the reader decodes the file's code page 852.
 */
class StandardFileReader
{
public:
    virtual ~StandardFileReader() = default;

    /// Reads the next row; false when nothing more could be read.
    virtual bool NactiRadek() = 0;
    /// Whether the reader is at its end: a read went past the declared rows or found no further row. The last row
    /// of a file is thus read and used before the reader reports its end; a declared count above what the file
    /// holds ends with the file.
    virtual bool Konec() const = 0;
    /// How many rows were read so far.
    virtual std::int32_t CisloNactenehoRadku() const = 0;
    /// The number of rows that the file's header declares.
    virtual std::int32_t PocetRadku() const = 0;
    /// The current row: every column of the header with its value, in the header's order.
    virtual const std::vector<std::pair<std::string, std::string>>& Radek() const = 0;
};

/**
 * A reader of a data file of the standard, sorted by compartment. Besides reading rows it tells the compartment
 * of the current row and where the row starts in the file, so that a compartment can be reached again by one
 * seek. A missing or unreadable file has no columns and no rows: the reader is at its end at once.
 */
class StandardDataReader : public StandardFileReader
{
public:
    /// The compartment (column ODD) of the current row; 0 when it is no number, 32000 at the end of the data.
    virtual std::int32_t CisloOddeleni() const = 0;
    /// The byte offset at which the current row starts.
    virtual std::int64_t SeekRadku() const = 0;
    /// Positions the file at a byte offset; an offset past the data leaves no further row. Raises the platform's
    /// file error when the file cannot be positioned.
    virtual void Posun(std::int64_t offset) = 0;
    /// Positions the file at its end.
    virtual void PosunNaKonec() = 0;
    /// Refills the read buffer from the file's position.
    virtual void NactiBlok() = 0;
    virtual void NastavCisloNactenehoRadku(std::int32_t count) = 0;
    /// Each row is read only up to its ODD column.
    virtual void NastavCistJenPoODD(bool on) = 0;
    /// The separator between the values of a multi-valued column.
    virtual std::string OddelovacMeziNasobnymiHodnotami() const = 0;
};

/**
 * Applies one row of a standard data file to a forest unit: a first pass (Nastavuj on) selects or creates the
 * row's elements, a second pass sets their values.
 */
class StandardRowImport
{
public:
    virtual ~StandardRowImport() = default;

    virtual void SetOddelovac(const std::string& separator) = 0;
    virtual void SetJmenoTextFile(const std::string& name) = 0;
    virtual void SetPUVOD_DAT_PP(const std::string& origin) = 0;
    virtual void SetNastavuj(bool on) = 0;
    virtual void SetNevytvaretNoveOddeleni(bool on) = 0;
    virtual void SetInput(StandardDataReader* reader) = 0;
    /// Applies the input's current row.
    virtual void DoIt() = 0;
};

class DataSourceServices
{
public:
    virtual ~DataSourceServices() = default;

    /**
     * The data module that reads sources of `kind` for the unit (the table-set modules, the server forms, the
     * readers of plan and standard files), owned by the unit from then on. Null when no library serves the kind:
     * the model alone reads no source.
     */
    virtual std::unique_ptr<UnitSource> VytvorZdroj(TLesniCelek& unit, std::uint8_t kind);
    /// The column names in the header of a forest-plan standard data file; none for a missing or unreadable file
    /// (and from the model alone, which has no reader of such files).
    virtual std::vector<std::string> SloupceSouboruStandardu(const std::string& file);
    /// Opens a code-list file of the forest-plan exchange standard; null from the model alone, which has no reader
    /// of such files.
    virtual std::unique_ptr<StandardFileReader> OtevriCiselnikStandardu(const std::string& file);
    /// Opens a data file of the standard; null from the model alone.
    virtual std::unique_ptr<StandardDataReader> OtevriDataStandardu(const std::string& file);
    /// The importer of standard rows into the unit; null from the model alone.
    virtual std::unique_ptr<StandardRowImport> VytvorImportStandardu(TLesniCelek& unit);
    /// Lets the user choose the folder of the standard files; empty when nothing was chosen (and from the model
    /// alone).
    virtual std::string VyberAdresarISHUL();
    /// A reader of old plan files; null from the model alone.
    virtual std::unique_ptr<Lhp160Reader> VytvorCtenarLHP160();
    /// The folder of the program's forest code lists that the sources read ("ciselnik" of the program folder they
    /// were given); the running program's own from the model alone.
    virtual std::string AdresarCiselniku();

    /**
     * The thinning percentage of a tree from the thinning tables for its code, the storey's stocking and age,
     * its share, the rest of the share, its absolute site class and the second letter of the forest type; valuable
     * admixtures are spared when `setritPrimesy`. 99 from the model alone, which has no thinning tables (the
     * answer for a tree without a table).
     */
    virtual int ProcentoTV(const std::string& zkratka, int zakm, int vek, int zast, int zbytekZast, int bonitaA,
                           char pismenoLT, bool setritPrimesy);

    /// Compiles a condition text with the script package's condition compiler; the caller frees the result.
    /// Null for a text without any condition; a text that does not compile raises EConditionError.
    virtual TCondition* VytvorPodminku(const std::string& text);
    /// The flat stand view over the unit of `header`, showing its current compartment, stand, stand group, storey
    /// and species: the object that the conditions of the rule rows are evaluated on. The caller frees it. Null
    /// from the model alone, which has no such view.
    virtual TElement* VytvorPohledNaPorost(TLHC& header);

    /// The folder of the project open in the main tool, where a unit keeps what it derives from its map (the
    /// compartments and stands of its map blocks); empty without an open project (and from the model alone).
    virtual std::string AdresarProjektu();
    /// The map kind of that project: "MEVRA" for maps kept as object files, "DUNEL" for Dunel blocks; empty
    /// without a project.
    virtual std::string DruhMapyProjektu();

    /// The answer of a folder question that chose nothing.
    static constexpr const char* kNicSeNevybralo = "NicSeNevybralo";
    /**
     * Asks for the folder of forest data: the new-folder button shown or not, the start folder, the caption, the
     * layout (1 narrow), the "ALIAS" button shown or not and the file mask. The folder, "ALIAS" or
     * kNicSeNevybralo. The model alone asks the platform's folder picker (no sources list, no "ALIAS").
     */
    virtual std::string VyberAdresar(bool novyAdresar, const std::string& start, const std::string& titulek,
                                     int rozvrzeni, bool alias, const std::string& maska);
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
class UnitSource
{
public:
    virtual ~UnitSource() = default;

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
    /// The compartment numbers of the source, as read (the unit pads, sorts and drops doubles; of a server source,
    /// which lists each variant of a compartment, it keeps them).
    virtual std::vector<std::string> SeznamOddeleni(TLHC& header) = 0;
    /// Moves to the first compartment of the source.
    virtual void NaPrvniOddeleni() = 0;
    /// Builds the compartment at the current position with all its content and moves past it; the caller owns
    /// it. Null when the source is at its end.
    virtual TOddeleni* NactiOddeleni() = 0;
    /// Whether the source has no further compartment.
    virtual bool JeKonec() = 0;
    /// The compartments after the first that the source cannot give, each as a sentence naming it and why; asked
    /// once, when the unit opens with its first compartment. Empty when all can be read or the source cannot tell
    /// without reading them.
    virtual std::vector<std::string> NecitelnaOddeleni() { return {}; }
    /// The data folder and the PHS folder of a table-set source ("PATH=" lines of its databases, without the
    /// "PATH="); empty for other sources.
    virtual std::string AdresarDat() { return {}; }
    virtual std::string AdresarPHS() { return {}; }
};

/// The installed services (those of the model alone until others are installed).
DataSourceServices& Zdroje();
/// Installs services and returns the previous ones (null when they were the model's own); null puts those back.
std::unique_ptr<DataSourceServices> InstallZdroje(std::unique_ptr<DataSourceServices> services);

/// Zdroje().VytvorPodminku.
TCondition* VytvorPodminku(const std::string& text);

} // namespace forest
