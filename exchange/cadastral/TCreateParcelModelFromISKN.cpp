/*
 * Loads a cadastral VFK file into the parcel model, with lines, labels, persons and deeds.
 * Definition rows ("&B") give the columns of a block; each data row ("&D") fills them and goes to
 * the reader of its block. Points and connections are only collected while reading, and AfterLoad
 * turns them into lines once the base class has read all files. LinkOwners then joins parcels,
 * deeds, shares and persons by their identifiers, for which all blocks must be present. Labels
 * carry the parcel part linked to them, so that CreateParcel can give the area built around a
 * label to that part.
 */
#include "exchange/cadastral/TCreateParcelModelFromISKN.h"

#include "exchange/cadastral/CadastralArcs.h"
#include "exchange/cadastral/TtmpText.h"
#include "kernel/CzechCollation.h"
#include "kernel/MessagePump.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Person.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <string_view>
#include <cmath>
#include <exception>

namespace {

using I = TCreateParcelModelFromISKN;

constexpr kernel::PropInfo kCreateParcelModelFromISKNProperties[] = {
    kernel::Property<&I::GetMajitele, &I::SetMajitele>("Majitele"),
    kernel::Property<&I::GetLide, &I::SetLide>("Lide"),
    kernel::Property<&I::GetNoPar, &I::SetNoPar>("NoPar"),
    kernel::Property<&I::GetTXNopar, &I::SetTXNopar>("TXNopar"),
    kernel::Property<&I::GetNoMaj, &I::SetNoMaj>("NoMaj"),
    kernel::Property<&I::GetTestFile, &I::SetTestFile>("TestFile"),
    kernel::Property<&I::GetTestFile1, &I::SetTestFile1>("TestFile1"),
};

/// The blocks read; every other block of the file is skipped.
constexpr const char* kBlocks[] = {"SOBR", "SBP", "OP", "OPSUB", "PAR", "VLA", "TEL", "RZO", "KATUZE"};

/// The person columns copied into the person's property of the same name.
constexpr const char* kPersonColumns[] = {
    "ID_JE_1_PARTNER_BSM", "ID_JE_2_PARTNER_BSM", "OPSUB_TYPE", "CHAROS_KOD", "ICO", "DOPLNEK_ICO", "NAZEV",
    "NAZEV_U", "RODNE_CISLO", "TITUL_PRED_JMENEM", "JMENO", "JMENO_U", "PRIJMENI", "PRIJMENI_U", "TITUL_ZA_JMENEM",
    "CISLO_DOMOVNI", "CISLO_ORIENTACNI", "NAZEV_ULICE", "CAST_OBCE", "OBEC", "OKRES", "STAT", "PSC", "MESTSKA_CAST",
    "CP_CE"};

/// The connection parameter of an arc through three points, and the largest parameter of a straight connection.
constexpr std::int32_t kArcConnection = 16;
// Also used for a parameter that holds no whole number, so ReadSBP drops such a row as it does
// those with a real 5.
constexpr std::int32_t kNoConnection = 5;
/// The parameter an empty PARAMETRY_SPOJENI stands for: files that leave it empty join the points straight.
constexpr std::int32_t kStraightConnection = 1;
/// The mark of a row continued on the next line.
constexpr std::string_view kContinuation = "¤";
/// A continued row never grows beyond this: a file of marks alone must not fill the memory.
constexpr std::size_t kMaxContinuedRow = 1 << 20;
/// The restriction code of land for forest functions.
constexpr std::int32_t kForestLand = 26;
/// Right types: a share of kind 30 yields the deed's owner to the first later share of kind 92.
constexpr std::int32_t kYieldingRight = 30;
constexpr std::int32_t kPreferredRight = 92;
/// How often the line building shows its position and lets the application work.
constexpr int kLineProgressStep = 100;

/// A value without its enclosing double quotes; a quote doubled inside a quoted value stands for one.
std::string WithoutQuotes(const std::string& value)
{
    // Inside the quotes, a""b gives a"b: the first quote is copied and the second skipped. The
    // test against the size keeps the closing quote from being taken as half of a pair. A lone
    // quote comes back unchanged.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return value;
    std::string text;
    text.reserve(value.size() - 2);
    for (std::size_t i = 1; i + 1 < value.size(); ++i)
    {
        text.push_back(value[i]);
        if (value[i] == '"' && i + 2 < value.size() && value[i + 1] == '"')
            ++i;
    }
    return text;
}

/// Keys of the name-sorted lists compare without regard to case.
std::string Key(const std::string& value)
{
    // Identifiers match whether or not they are quoted, so "ab1" in quotes and AB1 give the same
    // key. Only the letters a to z are raised; the bytes of accented UTF-8 letters stay as they
    // are.
    std::string key = WithoutQuotes(value);
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

// Block::Raw returns a reference, so its empty answer needs an object that outlives the call.
const std::string kEmpty;

/// A partner of joint property as the register names it: surname, first name and titles.
std::string PartnerName(const Tgis_Person& person)
{
    std::string name;
    for (Tgis_Person::Text part : {Tgis_Person::TITUL_PRED_JMENEM, Tgis_Person::PRIJMENI, Tgis_Person::JMENO,
                                   Tgis_Person::NAZEV, Tgis_Person::TITUL_ZA_JMENEM})
        if (!person.Field(part).empty())
            name += (name.empty() ? "" : " ") + person.Field(part);
    return name;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCreateParcelModelFromISKN, TCreateParcelModelFromDKM,
                            kCreateParcelModelFromISKNProperties);

// Quotes stay in the fields, because later code tells quoted values apart. The row &DPAR;1;"a;b"
// gives three fields, the last with its semicolon. A doubled quote flips the state twice and so
// changes nothing.
std::vector<std::string> cadastral::SplitVfkFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char c : line)
    {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted)
        {
            // The clear after the move is needed: a moved-from string is valid, but its content is
            // not specified.
            fields.push_back(std::move(field));
            field.clear();
        }
        else
            field.push_back(c);
    }
    fields.push_back(std::move(field));
    return fields;
}

// --- Columns of a block ---

const std::string& TCreateParcelModelFromISKN::Block::Raw(const std::string& column) const
{
    // A column the file did not define, or one without a value, reads as empty, so the handlers
    // need not check which columns exist.
    const auto found = index.find(column);
    return found == index.end() || found->second >= values.size() ? kEmpty : values[found->second];
}

std::string TCreateParcelModelFromISKN::Block::Text(const std::string& column) const
{
    return WithoutQuotes(Raw(column));
}

std::int32_t TCreateParcelModelFromISKN::Block::Integer(const std::string& column, std::int32_t none) const
{
    // The caller chooses what an empty or unreadable value means; ReadSBP uses this to tell a bad
    // parameter from a real one.
    std::int64_t value = 0;
    const std::string text = Text(column);
    return kernel::TryReadWholeNumber(text, INT32_MIN, INT32_MAX, value) ? static_cast<std::int32_t>(value) : none;
}

double TCreateParcelModelFromISKN::Block::Real(const std::string& column) const
{
    const std::string text = Text(column);
    const double value = text.empty() ? 0.0 : kernel::StrToExtended(text);
    // An infinite or undefined number becomes 0, so it cannot spread into areas or coordinates.
    return std::isfinite(value) ? value : 0.0;
}

TCreateParcelModelFromISKN::Line& TCreateParcelModelFromISKN::LineList::FindOrCreate(const std::string& name)
{
    // Rows of the same line that follow one another find it at once without a lookup. New lines
    // are added at the end, so the list keeps the order in which the file first names them.
    if (last < lines.size() && lines[last].name == name)
        return lines[last];
    const auto [found, added] = index.try_emplace(name, lines.size());
    if (added)
        lines.push_back(Line{name, {}, 0});
    last = found->second;
    return lines[last];
}

// --- Loading ---

void TCreateParcelModelFromISKN::Destroy()
{
    ResetWorkingState();
    TCreateParcelModelFromDKM::Destroy();
}

TOwnerEntity* TCreateParcelModelFromISKN::NewList(const char* name)
{
    auto* list = kernel::NewElement<TOwnerEntity>();
    list->SetName(name);
    // The tool owns the list, which is why ResetWorkingState frees it through FreeElement.
    AddElement(list);
    return list;
}

void TCreateParcelModelFromISKN::ResetWorkingState()
{
    for (kernel::Ref<TOwnerEntity>* list : {&m_shares, &m_deedList, &m_personList})
    {
        if (TOwnerEntity* held = list->Get())
            FreeElement(held);
        list->Reset();
    }
    m_blocks.clear();
    m_definedBlock.clear();
    // The lines hold addresses of entries in m_points, so points and line lists have to be emptied
    // together.
    m_points.clear();
    m_hps = {};
    m_obs = {};
    m_dpms = {};
    m_pars.clear();
    m_parOrder.clear();
    m_persons.clear();
    m_deeds.clear();
    m_restrictions.clear();
}

void TCreateParcelModelFromISKN::LoadFile()
{
    // Must come before the lists are created, since it frees the three lists of the previous load.
    // The counters below run over both files of a load.
    ResetWorkingState();
    m_shares = NewList("VLAs");
    m_deedList = NewList("TELs");
    m_personList = NewList("OPSUBs");
    m_txNopar = 0;
    m_continued.clear();
    m_sbpRows = 0;
    m_sbpDropped = 0;
    m_dataRows = 0;
    // Holds until a "&HCODEPAGE" row names another code page, and replaces the default of the base
    // class.
    SetFileCodePage(platform::CodePage::Iso8859_2);
    TCreateParcelModelFromDKM::LoadFile();
    if (m_sbpDropped > 0)
        platform::Notify().ShowWarning("Soubor " + GetFileName() + ": " + std::to_string(m_sbpDropped) + " z " +
                                       std::to_string(m_sbpRows) +
                                       " řádků SBP nedalo linii hranice žádný bod (spojení s parametrem 5 či jiným nečteným "
                                       "nebo chybějící bod).");
    // A test run reads only points and connections, so there is nothing to link; after a failed
    // load the lists are already gone.
    if (GetError() >= 1 || GetTest())
        return;
    LinkOwners();
}

void TCreateParcelModelFromISKN::ForgetLoad()
{
    // The base class first takes the placed elements out of the model; the collected rows and
    // lists are dropped after that.
    TCreateParcelModelFromDKM::ForgetLoad();
    ResetWorkingState();
}

void TCreateParcelModelFromISKN::ReadLine(const std::string& text)
{
    // A row the register wrapped ends in "¤" and goes on at the start of the next line.
    if (text.size() >= kContinuation.size() && text.compare(text.size() - kContinuation.size(), kContinuation.size(),
                                                            kContinuation) == 0)
    {
        // A piece that would push the row over the limit is left out, but its line still counts as
        // continued and is not handled alone.
        if (m_continued.size() + text.size() <= kMaxContinuedRow)
            m_continued += text.substr(0, text.size() - kContinuation.size());
        return;
    }
    std::string joined;
    if (!m_continued.empty())
    {
        joined = std::move(m_continued) + text;
        m_continued.clear();
    }
    // Without a continuation the row is used in place and not copied.
    const std::string& line = joined.empty() ? text : joined;
    const std::size_t semicolon = line.find(';');
    const std::string tag = line.substr(0, semicolon);
    if (tag.size() < 2 || tag[0] != '&')
        return;
    if (tag == "&HCODEPAGE")
    {
        // This row is already decoded, so the change applies from the next row. An unknown name
        // leaves the current code page as it is.
        const std::vector<std::string> fields = cadastral::SplitVfkFields(line);
        const std::string name = fields.size() > 1 ? Key(fields[1]) : std::string();
        if (name == "EE8MSWIN1250")
            SetFileCodePage(platform::CodePage::Windows1250);
        else if (name == "WE8ISO8859P2")
            SetFileCodePage(platform::CodePage::Iso8859_2);
        return;
    }
    if (tag[1] == 'B' || tag[1] == 'H')
        ReadDefinition(tag, cadastral::SplitVfkFields(line));
    else if (tag[1] == 'D')
    {
        // Rows of skipped blocks count as well: a file with any data row is accepted as VFK even
        // if nothing in it is used.
        ++m_dataRows;
        ReadRow(tag.substr(2), cadastral::SplitVfkFields(line));
    }
}

std::string TCreateParcelModelFromISKN::RefusalOfFileRead(const std::string& fileName)
{
    const bool none = m_dataRows == 0;
    // The counter is reset here so that the second file is judged by its own rows and not by those
    // of the first.
    m_dataRows = 0;
    if (!none)
        return {};
    return "Soubor " + fileName +
           " neobsahuje data výměnného formátu katastru (VFK): nemá jediný datový řádek \"&D\". Model parcel zůstal "
           "beze změny.";
}

void TCreateParcelModelFromISKN::ReadDefinition(const std::string& tag, const std::vector<std::string>& fields)
{
    m_definedBlock.clear();
    if (tag.size() < 3 || tag[1] != 'B')
        return;
    const std::string block = tag.substr(2);
    if (std::find(std::begin(kBlocks), std::end(kBlocks), block) == std::end(kBlocks))
        return;
    if (GetTest() && block != "SOBR" && block != "SBP")
        return;
    if (!GetTest())
        SetProgressText(tag);
    kernel::PumpMessages();
    Block& columns = m_blocks[block];
    // A repeated definition, for instance in the second file, replaces the old columns completely.
    columns = Block{};
    for (std::size_t i = 1; i < fields.size(); ++i)
    {
        // Keeps the part before the first blank, so "ID N30" defines the column ID. If a name
        // repeats, the first position is used, but the column still takes its place, which keeps
        // later values aligned.
        const std::string name = fields[i].substr(0, fields[i].find(' '));
        columns.index.try_emplace(name, columns.names.size());
        columns.names.push_back(name);
    }
    columns.values.assign(columns.names.size(), std::string());
}

void TCreateParcelModelFromISKN::ReadRow(const std::string& block, const std::vector<std::string>& fields)
{
    if (GetTest() && block != "SOBR" && block != "SBP")
        return;
    const auto found = m_blocks.find(block);
    // Rows of a block without a definition still reach their handler, with every column empty.
    static const Block kNoDefinition;
    const Block* row = &kNoDefinition;
    if (found != m_blocks.end())
    {
        Block& columns = found->second;
        // Field 0 is the tag, so field 1 belongs to column 0. Fields beyond the defined columns
        // are ignored.
        for (std::size_t i = 1; i < fields.size() && i - 1 < columns.values.size(); ++i)
            columns.values[i - 1] = fields[i];
        row = &columns;
    }
    if (block == "SOBR")
        ReadSOBR(*row);
    else if (block == "SBP")
        ReadSBP(*row);
    else if (block == "PAR")
        ReadPAR(*row);
    else if (block == "OP")
        ReadOP(*row);
    else if (block == "OPSUB")
        ReadOPSUB(*row);
    else if (block == "VLA")
        ReadVLA(*row);
    else if (block == "TEL")
        ReadTEL(*row);
    else if (block == "RZO")
        ReadRZO(*row);
    else if (block == "KATUZE")
        ReadKATUZE(*row);
}

// --- Block handlers ---

void TCreateParcelModelFromISKN::ReadSOBR(const Block& row)
{
    const double y = row.Real("SOURADNICE_Y");
    const double x = row.Real("SOURADNICE_X");
    // Throws for a point outside the model's range and so ends the whole load; nothing is stored
    // for it. Both signs are flipped when storing, as for the points in the base class.
    CheckCoordinates(y, x);
    m_points[Key(row.Raw("ID"))] = Point{-y, -x, row.Integer("KODCHB_KOD")};
}

void TCreateParcelModelFromISKN::ReadSBP(const Block& row)
{
    ++m_sbpRows;
    // An empty parameter means a straight connection and is kept; one that is filled but
    // unreadable becomes 5 and is dropped below.
    const std::int32_t parameter = row.Text("PARAMETRY_SPOJENI").empty()
                                       ? kStraightConnection
                                       : row.Integer("PARAMETRY_SPOJENI", kNoConnection);
    Line* line = nullptr;
    // A boundary identifier goes first. Building and DPM lines are collected only if there is a
    // layer to put them in.
    if (const std::string hp = Key(row.Raw("HP_ID")); !hp.empty())
        line = &m_hps.FindOrCreate(hp);
    else if (GetLIN_PARSLU())
    {
        if (const std::string ob = Key(row.Raw("OB_ID")); !ob.empty())
            line = &m_obs.FindOrCreate(ob);
        else if (const std::string dpm = Key(row.Raw("DPM_ID")); !dpm.empty())
            line = &m_dpms.FindOrCreate(dpm);
    }
    // Rows of service lines nobody asked for are left out on purpose; the others count when they give no point.
    if (!line)
        return;
    // Parameters below 5 and the arc code 16 pass; 5 to 15 and everything above 16 are dropped and
    // counted for the warning.
    if (parameter >= kNoConnection && parameter != kArcConnection)
    {
        ++m_sbpDropped;
        return;
    }
    // Points are looked up at once, so a point's own row has to come before the connections that
    // use it.
    const auto point = m_points.find(Key(row.Raw("BP_ID")));
    if (point == m_points.end())
    {
        ++m_sbpDropped;
        return;
    }
    // Rows may come in any order; PlaceLines sorts by this number. The parameter of the last
    // accepted row holds for the whole line.
    line->points.emplace_back(row.Integer("PORADOVE_CISLO_BODU"), &point->second);
    line->parameter = parameter;
}

void TCreateParcelModelFromISKN::ReadPAR(const Block& row)
{
    Tgis_ParcelModel* model = GetParcelModel();
    if (!model)
        return;
    // Numbering kind 1 is kept apart by the sign: parcel 125 becomes -125, so it does not meet an
    // ordinary parcel 125 in the model.
    std::int32_t parcis = row.Integer("KMENOVE_CISLO_PAR");
    if (row.Integer("DRUH_CISLOVANI_PAR") == 1)
        parcis = -parcis;
    const std::int32_t parpod = row.Integer("PODDELENI_CISLA_PAR");
    // Area and group are set before the parcel, since FindOrCreateParcela is given neither of
    // them.
    model->FindOrCreateKatastr(row.Integer("KATUZE_KOD"));
    model->FindOrCreateSkupinaParcel(1);
    Tgis_Parcela* parcel = model->FindOrCreateParcela(parcis, parpod, row.Integer("KATUZE_KOD_PUV"));
    if (!parcel)
        return;
    if (const std::int32_t kultura = row.Integer("DRUPOZ_KOD"); kultura > 0)
        parcel->SetKultura(kultura);
    Tgis_ParcelaCast* part = model->NewParCast();
    if (!part)
        return;
    m_placed.emplace_back(part);
    switch (row.Integer("ZDPAZE_KOD"))
    {
    case 4:
        parcel->SetPK(true);
        part->SetPKCIS(std::abs(parcis));
        part->SetPKPOD(parpod);
        break;
    case 6:
        part->SetGP(true);
        break;
    default:
        break;
    }
    // The file's area is divided by 10000, so 12500 is stored as 1.25, for the parcel and its part
    // alike.
    const double vymera = row.Real("VYMERA_PARCELY") / 10000;
    parcel->SetVymera(vymera);
    part->SetVymera(vymera);
    part->SetPK_Dil(row.Integer("DIL_PARCELY"));
    part->SetTEL_ID(row.Text("TEL_ID"));
    part->SetaID(row.Text("ID"));
    // If an identifier comes twice, labels and restrictions go to the later part, while m_parOrder
    // keeps both for the owners.
    const auto [entry, added] = m_pars.try_emplace(Key(row.Raw("ID")), part);
    if (!added)
        entry->second = part;
    m_parOrder.emplace_back(part);
}

void TCreateParcelModelFromISKN::ReadOP(const Block& row)
{
    // Compared with its quotes, as Raw does not remove them. Other kinds of labels are skipped.
    if (row.Raw("OPAR_TYPE") != "\"PC\"")
        return;
    const double y = row.Real("SOURADNICE_Y");
    const double x = row.Real("SOURADNICE_X");
    CheckCoordinates(y, x);
    auto* label = kernel::NewElement<TtmpText>();
    label->SetText(row.Text("TEXT"));
    // The font name of the temporary text carries the parcel's identifier; LinkOwners reads it
    // back to find the part for this label.
    label->SetFontName(row.Text("PAR_ID"));
    label->SetRefX(-y);
    label->SetRefY(-x);
    GetTexts()->AddElement(label);
}

void TCreateParcelModelFromISKN::ReadOPSUB(const Block& row)
{
    Tgis_People* people = m_lide.Get();
    // Persons are read only if the tool has both a list of people and a list of owners. Without
    // them the shares later find no holder and are linked to their deeds alone.
    if (!people || !m_majitele.Get())
        return;
    auto* person = kernel::NewElement<Tgis_Person>();
    person->SetName(row.Text("ID"));
    m_personList.Get()->AddElement(person);
    people->AddElement(person);
    m_placed.emplace_back(person);
    m_persons[Key(row.Raw("ID"))] = person;
    for (const char* column : kPersonColumns)
    {
        // Each column is set on its own, so one that fails does not keep the rest from being
        // copied.
        try
        {
            person->SetPropertyStringByName(column, row.Text(column));
        }
        catch (const std::exception&)
        {
            // A number column that holds no number keeps 0; the value itself is never reported.
        }
    }
}

void TCreateParcelModelFromISKN::ReadVLA(const Block& row)
{
    auto* share = kernel::NewElement<Tgis_Vlastnictvi>();
    share->SetName(row.Text("ID"));
    // Person and deed are kept as identifiers only, because their rows may come later; LinkOwners
    // looks them up after the load.
    share->SetOPSUB_ID(row.Text("OPSUB_ID"));
    share->SetTEL_ID(row.Text("TEL_ID"));
    share->SetPODIL_CITATEL(row.Integer("PODIL_CITATEL"));
    share->SetPODIL_JMENOVATEL(row.Integer("PODIL_JMENOVATEL"));
    share->SetTYPRAV_KOD(row.Integer("TYPRAV_KOD"));
    m_shares.Get()->AddElement(share);
}

void TCreateParcelModelFromISKN::ReadTEL(const Block& row)
{
    auto* deed = kernel::NewElement<tgis_Tel>();
    deed->SetName(row.Text("ID"));
    deed->SetKATUZE_KOD(row.Integer("KATUZE_KOD"));
    deed->SetCISLO_TEL(row.Integer("CISLO_TEL"));
    m_deedList.Get()->AddElement(deed);
    m_deeds[Key(row.Raw("ID"))] = deed;
}

void TCreateParcelModelFromISKN::ReadRZO(const Block& row)
{
    // Only the parcel's key is noted, as the parcel itself may not have been read yet.
    if (row.Integer("ZPOCHR_KOD") == kForestLand)
        m_restrictions.push_back(Key(row.Raw("PAR_ID")));
}

void TCreateParcelModelFromISKN::ReadKATUZE(const Block& row)
{
    Tgis_ParcelModel* model = GetParcelModel();
    if (!model)
        return;
    const std::int32_t code = row.Integer("KOD");
    if (Tgis_Katastr* area = model->FindOrCreateKatastr(code))
        area->SetNazev(row.Text("NAZEV"));
    SetKU_KOD(code);
}

// --- Lines from the point connections ---

void TCreateParcelModelFromISKN::AfterLoad()
{
    // All points and connections are known by now. A layer that is not set makes PlaceLines return
    // at once.
    PlaceLines(m_hps, GetLIN_PAR(), ParcelaStyle(), "HP");
    PlaceLines(m_dpms, GetLIN_PARSLU(), DPMStyle(), "DPM");
    PlaceLines(m_obs, GetLIN_PARSLU(), BudovaStyle(), "OB");
}

void TCreateParcelModelFromISKN::PlaceLines(LineList& list, TEntity* target, const LineStyle& style,
                                            const std::string& name)
{
    if (!target)
        return;
    SetProgressText(name + " -> LIN");
    SetProgress(0);
    SetMaxProgress(static_cast<std::int32_t>(list.lines.size()) - 1);
    // Pumping messages lets the application work, and it may remove the layer meanwhile. The
    // reference is therefore tested after each pump, before the layer is used again.
    kernel::Ref<TEntity> held(target);
    for (std::size_t i = 0; i < list.lines.size(); ++i)
    {
        if (i % kLineProgressStep == 0)
        {
            SetProgress(static_cast<std::int32_t>(i));
            kernel::PumpMessages();
            if (!held.Get())
                return;
        }
        Line& line = list.lines[i];
        if (line.points.size() < 2)
            continue;
        // A stable sort keeps points with equal numbers in the order of the file.
        std::stable_sort(line.points.begin(), line.points.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        auto* polyline = kernel::NewElement<TPolyLineElement>();
        std::int32_t presnost = 0;
        if (line.parameter == kArcConnection)
        {
            // The first three points in sorted order define the arc, which is replaced by short
            // chords. With fewer than three the polyline stays empty, and PlaceLine frees it. Arcs
            // keep accuracy 0.
            if (line.points.size() >= 3)
            {
                const auto at = [&](std::size_t k) {
                    return cadastral::ArcPoint{line.points[k].second->x, line.points[k].second->y};
                };
                for (const cadastral::ArcPoint& vertex :
                     cadastral::ArcThroughThreePoints(at(0), at(1), at(2), cadastral::kArcChordDeviation,
                                                      cadastral::kMaxArcStepAngle))
                    polyline->AddXY(vertex.x, vertex.y);
            }
        }
        else
        {
            for (const auto& [order, point] : line.points)
                polyline->AddXY(point->x, point->y);
            // The accuracy of a straight line is the code of its last point.
            presnost = line.points.back().second->code;
        }
        polyline->RecalculateRect();
        polyline->CalculateLabelProps();
        PlaceLine(polyline, *held.Get(), style, presnost);
    }
}

// --- Owners ---

Tgis_Vlastnictvi* TCreateParcelModelFromISKN::ChosenShare(tgis_Tel& deed)
{
    // The shares are owners of the deed, as LinkOwners adds the deed to each of them. Rights 30,
    // 41, 92 give the share with 92; 41, 92 give 41, because the first does not yield; 30, 41 give
    // 30, as no 92 follows.
    Tgis_Vlastnictvi* first = nullptr;
    for (int i = 0; i < deed.GetOwnersCount(); ++i)
    {
        auto* share = dynamic_cast<Tgis_Vlastnictvi*>(deed.GetOwnerEntity(i));
        if (!share)
            continue;
        if (!first)
        {
            first = share;
            if (first->GetTYPRAV_KOD() != kYieldingRight)
                return first;
        }
        else if (share->GetTYPRAV_KOD() == kPreferredRight)
            return share;
    }
    return first;
}

void TCreateParcelModelFromISKN::LinkOwners()
{
    m_noPar = m_parOrder.empty();
    if (m_noPar)
        return;
    TOwnerEntity& shares = *m_shares.Get();
    for (int i = 0; i < shares.ElementsCount(); ++i)
    {
        auto* share = dynamic_cast<Tgis_Vlastnictvi*>(shares.Get(i));
        if (!share)
            continue;
        // Builds a chain in which a person holds shares, a share holds its deed, and the deed
        // later holds an owner. ChosenShare depends on the link between share and deed, so this
        // loop has to run before the one over the parcels.
        if (const auto deed = m_deeds.find(Key(share->GetTEL_ID())); deed != m_deeds.end() && deed->second.Get())
            share->AddElement(deed->second.Get());
        const auto person = m_persons.find(Key(share->GetOPSUB_ID()));
        if (person == m_persons.end() || !person->second.Get())
            continue;
        Tgis_Person& holder = *person->second.Get();
        holder.AddElement(share);
        if (holder.Field(Tgis_Person::OPSUB_TYPE) != "BSM")
            continue;
        std::vector<std::string> partners;
        for (Tgis_Person::Text partnerId : {Tgis_Person::ID_JE_1_PARTNER_BSM, Tgis_Person::ID_JE_2_PARTNER_BSM})
            if (const auto partner = m_persons.find(Key(holder.Field(partnerId)));
                partner != m_persons.end() && partner->second.Get())
            {
                Tgis_Person& spouse = *partner->second.Get();
                spouse.AddElement(&holder);
                partners.push_back(PartnerName(spouse));
            }
        // Joint property of spouses has no name of its own: the register lists it by the partners.
        if (holder.Field(Tgis_Person::NAZEV).empty() && !partners.empty())
        {
            // With two partners the name reads "SJM", the first partner, " a " and the second;
            // with only one found it ends after that partner.
            std::string name = "SJM";
            for (std::size_t k = 0; k < partners.size(); ++k)
                name += (k == 0 ? " " : " a ") + partners[k];
            holder.SetField(Tgis_Person::NAZEV, name);
        }
    }
    // The part becomes a child of its label, and CreateParcel finds it there.
    if (TOwnerEntity* texts = GetTexts())
        for (int i = 0; i < texts->ElementsCount(); ++i)
            if (auto* text = dynamic_cast<TtmpText*>(texts->Get(i)))
                if (const auto part = m_pars.find(Key(text->GetFontName())); part != m_pars.end() && part->second.Get())
                    text->AddElement(part->second.Get());
    for (const std::string& parcel : m_restrictions)
        if (const auto part = m_pars.find(parcel); part != m_pars.end() && part->second.Get())
        {
            part->second.Get()->SetPUPFL(true);
            part->second.Get()->SetPUPFLc(true);
        }
    // Runs over the order list and not the keyed map, so parts go to their owners in file order,
    // including those whose identifier came twice.
    for (const kernel::Ref<Tgis_ParcelaCast>& entry : m_parOrder)
    {
        Tgis_ParcelaCast* part = entry.Get();
        const auto deedEntry = part ? m_deeds.find(Key(part->GetTEL_ID())) : m_deeds.end();
        if (deedEntry == m_deeds.end() || !deedEntry->second.Get())
            continue;
        tgis_Tel& deed = *deedEntry->second.Get();
        part->SetLVC(deed.GetCISLO_TEL());
        part->SetLV(deed.GetCISLO_TEL());
        Tgis_Vlastnictvi* share = ChosenShare(deed);
        if (!share)
            continue;
        part->SetSuperID(share->GetPODIL_JMENOVATEL());
        Tgis_Majitel* owner = nullptr;
        // Several parcels may share a deed. The owner made for the first one hangs under the deed
        // and is found again for the others, so a deed does not get a new owner for each parcel.
        for (int k = 0; !owner && k < deed.ElementsCount(); ++k)
            owner = dynamic_cast<Tgis_Majitel*>(deed.Get(k));
        if (!owner)
        {
            owner = kernel::NewElement<Tgis_Majitel>();
            deed.AddElement(owner);
        }
        if (Tgis_Majitele* owners = m_majitele.Get(); owners && !owner->IsMyOwner(owners))
            owners->AddElement(owner);
        owner->SetBy(share);
        owner->AddElement(part);
    }
    // Automatic names are switched on only when the links are complete.
    for (const auto& [id, person] : m_persons)
        if (person.Get())
            person.Get()->SetAutoName(true);
    for (int i = 0; i < shares.ElementsCount(); ++i)
        if (auto* share = dynamic_cast<Tgis_Vlastnictvi*>(shares.Get(i)))
            share->SetAutoName(true);
    for (const auto& [id, deed] : m_deeds)
        if (deed.Get())
            deed.Get()->SetAutoName(true);
    UpdateLayer(GetLIN_PARSLU());
}

// --- Parcels from labels ---

void TCreateParcelModelFromISKN::CreateParcel(TtmpText* text, std::int32_t parcis, std::int32_t parpod,
                                              TAreaElement* area)
{
    Tgis_ParcelaCast* part = nullptr;
    // Looks for the part LinkOwners hung under the label. If there is one, the numbers read from
    // the text are not used, because the part already belongs to its parcel.
    for (int i = 0; text && !part && i < text->ElementsCount(); ++i)
        part = dynamic_cast<Tgis_ParcelaCast*>(text->Get(i));
    if (!part)
    {
        // A label without a linked part is counted and then handled as in a drawing, where the
        // parcel comes from the number in the text.
        ++m_txNopar;
        TCreateParcelModelFromDGN::CreateParcel(text, parcis, parpod, area);
        return;
    }
    // The area is added to a part that ReadPAR created without geometry, so the part enters the
    // area layer only now, and only if it is not in it yet.
    part->AddGeometry(area);
    part->SetBarva(GetAre_ParcelaColor());
    part->SetZnacka(1);
    part->SetParZar(true);
    if (TEntity* layer = GetARE_PAR(); layer && !part->IsMyOwner(layer))
        layer->AddElement(part);
}
