/*
 * Keeps lists of whole numbers as sets of records, one number to a record, and turns them into
 * text joined by "$" or "/" and back. Assigning a text hands the whole list to
 * forest::NahradSeznam, while Pridej takes a single number and skips one the set already has. The
 * XML form is the "$" form with "0" for an empty list. The owner numbers and the multi-valued
 * codes have parallel classes over the same helpers, but their setters and their handling of blank
 * text differ.
 */
#include "forest/model/MultiValuedCodes.h"

#include "forest/codelists/ForestText.h"
#include "forest/model/CategoryRecords.h"
#include "kernel/PropInfo.h"
#include "platform/Exception.h"

namespace {

constexpr kernel::PropInfo kNasobnyVlastnikProperties[] = {
    kernel::Property<&TNasobny_Vlastnik::GetCISLO_TEL, &TNasobny_Vlastnik::SetCISLO_TEL>("CISLO_TEL"),
};

constexpr kernel::PropInfo kNasobnyLongIntProperties[] = {
    kernel::Property<&TNasobny_LongInt::GetCISLO_LongInt, &TNasobny_LongInt::SetCISLO_LongInt>("CISLO_LongInt"),
};

// Pridej compares this word exactly; with a blank added or in other letter case it goes on to be
// read as a number, and CisloKodu throws.
constexpr const char* kVymazVse = "VymazVse";
constexpr const char* kPrazdnyXML = "0";

// Linear search through the set; elements of another class than Record are passed over.
template <class Record, std::int32_t (Record::*Value)() const>
bool HasValue(const TLesniMnozina& set, std::int32_t cislo)
{
    for (int i = 0; i < set.ElementsCount(); ++i)
        if (const auto* record = dynamic_cast<const Record*>(set.Get(i)); record && (record->*Value)() == cislo)
            return true;
    return false;
}

// The record is named from the number and added before Store runs, so the setter's renaming
// happens when it is already in the set. Callers check for duplicates first, as nothing here does.
template <class Record, void (Record::*Store)(std::int32_t)> void AddValue(TLesniMnozina& set, std::int32_t cislo)
{
    auto* record = static_cast<Record*>(Record::StaticClass().CreateInstance());
    record->SetName(set.CeleJmeno(std::to_string(cislo)));
    set.AddElement(record);
    (record->*Store)(cislo);
}

/// A code added to a list, blanks inside it allowed (" 1 2" is 12). Read by its digits, a word was code 0 and
/// "12a" code 12, codes no table gave.
std::int32_t CisloKodu(const std::string& text)
{
    std::int32_t cislo = 0;
    if (!forest::CeleZTextu(forest::BezMezer(text), cislo))
        throw platform::Exception("Kód \"" + text + "\" není celé číslo.");
    return cislo;
}

std::string XmlForm(const std::string& joined)
{
    return joined.empty() ? std::string(kPrazdnyXML) : joined;
}

// Only a lone "0", blanks aside, means an empty list: " 0 " gives "", while "0$5" passes through
// unchanged.
std::string FromXmlForm(const std::string& text)
{
    return forest::BezMezer(text) == kPrazdnyXML ? std::string() : text;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TNasobny_Vlastnik, TObecnyLesniPrvek, kNasobnyVlastnikProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TNasobny_LongInt, TObecnyLesniPrvek, kNasobnyLongIntProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TNasobny_VlastnikMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TNasobny_LongIntMN, TLesniMnozina);

void TNasobny_Vlastnik::SetCISLO_TEL(std::int32_t cislo)
{
    // Renamed before the number is stored, so if the renaming throws, the old number stays.
    forest::PrejmenujPodleOznaceni(*this, std::to_string(cislo));
    m_cislo = cislo;
}

void TNasobny_LongInt::SetCISLO_LongInt(std::int32_t cislo)
{
    forest::PrejmenujPodleOznaceni(*this, std::to_string(cislo));
    m_cislo = cislo;
}

// --- Owner numbers ---

void TNasobny_VlastnikMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TNasobny_Vlastnik::StaticClass());
    SetPredponaName("NasVlast");
}

std::string TNasobny_VlastnikMN::GetSDolarem()
{
    return SpojHodnoty("CISLO_TEL", "$");
}

void TNasobny_VlastnikMN::SetSDolarem(const std::string& text)
{
    forest::NahradSeznam(*this, "CISLO_TEL", text, "$");
}

std::string TNasobny_VlastnikMN::GetSLomitkem()
{
    return SpojHodnoty("CISLO_TEL", "/");
}

void TNasobny_VlastnikMN::SetSLomitkem(const std::string& text)
{
    forest::NahradSeznam(*this, "CISLO_TEL", text, "/");
}

std::string TNasobny_VlastnikMN::GetXML()
{
    return XmlForm(GetSDolarem());
}

void TNasobny_VlastnikMN::SetXML(const std::string& text)
{
    SetSDolarem(FromXmlForm(text));
}

void TNasobny_VlastnikMN::Pridej(const std::string& text)
{
    if (text == kVymazVse)
    {
        Vyprazdni();
        return;
    }
    // Blank text adds nothing; without this test it would reach CisloKodu.
    if (forest::BezMezer(text).empty())
        return;
    const std::int32_t cislo = CisloKodu(text);
    if (!ExistujeHodnota(cislo))
        AddValue<TNasobny_Vlastnik, &TNasobny_Vlastnik::SetCISLO_TEL>(*this, cislo);
}

bool TNasobny_VlastnikMN::ExistujeHodnota(std::int32_t cislo) const
{
    return HasValue<TNasobny_Vlastnik, &TNasobny_Vlastnik::GetCISLO_TEL>(*this, cislo);
}

// --- Multi-valued codes ---

void TNasobny_LongIntMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TNasobny_LongInt::StaticClass());
    SetPredponaName("NasLongInt");
}

std::string TNasobny_LongIntMN::GetSDolarem()
{
    return SpojHodnoty("CISLO_LongInt", "$");
}

void TNasobny_LongIntMN::SetSDolarem(const std::string& text)
{
    const std::string compact = forest::BezMezer(text);
    // A list that reads the same is left alone and its records survive: with 1 and 2 in the set, "
    // 1 $ 2" compacts to "1$2" and nothing is replaced.
    if (compact != GetSDolarem())
        forest::NahradSeznam(*this, "CISLO_LongInt", compact, "$");
}

std::string TNasobny_LongIntMN::GetSLomitkem()
{
    return SpojHodnoty("CISLO_LongInt", "/");
}

void TNasobny_LongIntMN::SetSLomitkem(const std::string& text)
{
    const std::string compact = forest::BezMezer(text);
    if (compact != GetSLomitkem())
        forest::NahradSeznam(*this, "CISLO_LongInt", compact, "/");
}

std::string TNasobny_LongIntMN::GetXML()
{
    return XmlForm(GetSDolarem());
}

void TNasobny_LongIntMN::SetXML(const std::string& text)
{
    SetSDolarem(FromXmlForm(text));
}

void TNasobny_LongIntMN::Pridej(const std::string& text)
{
    if (text == kVymazVse)
    {
        Vyprazdni();
        return;
    }
    // Blank text is not turned away here as it is for owner numbers; CisloKodu decides on it.
    const std::int32_t cislo = CisloKodu(text);
    if (!ExistujeHodnota(cislo))
        AddValue<TNasobny_LongInt, &TNasobny_LongInt::SetCISLO_LongInt>(*this, cislo);
}

bool TNasobny_LongIntMN::ExistujeHodnota(std::int32_t cislo) const
{
    return HasValue<TNasobny_LongInt, &TNasobny_LongInt::GetCISLO_LongInt>(*this, cislo);
}
