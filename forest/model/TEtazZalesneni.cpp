// The storey's afforestation proposal: its kind, its area and the records' areas and shares kept consistent.
#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/ForestSets.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/SetSlot.h"
#include "forest/model/TEtaz.h"
#include "kernel/NumberText.h"

#include <vector>

namespace {

// Keeps a storey's afforestation kind and area in two places, the storey's own fields and its set
// of records, and moves values between them. Setters store the storey's value first and then push
// it down to the records. Getters fall back on the records when the storey's own value is missing.
// The two Uprav methods work inside the records, putting a rounding remainder on the largest one.
// Zaznamy returns a separate vector, empty for a null set, so callers can loop without checking.
std::vector<TZalesneni*> Zaznamy(TZalesneniMN* set)
{
    std::vector<TZalesneni*> records;
    if (set)
        for (int i = 0; i < set->ElementsCount(); ++i)
            if (auto* record = dynamic_cast<TZalesneni*>(set->Get(i)))
                records.push_back(record);
    return records;
}

} // namespace

std::string TEtaz::GetZAL_DRUH()
{
    const std::vector<TZalesneni*> records = Zaznamy(forest::NajdiMnozinu(*this, m_zalesneni));
    if (!records.empty() && forest::TextNaCele(m_zalDruh) <= 0)
        return records.front()->GetZAL_DRUH();
    return m_zalDruh;
}

void TEtaz::SetZAL_DRUH(const std::string& kind)
{
    m_zalDruh = kind;
    // Only records whose kind really differs are written and marked as edited, so repeating the
    // same kind leaves them untouched.
    for (TZalesneni* record : Zaznamy(forest::NajdiMnozinu(*this, m_zalesneni)))
        if (record->GetZAL_DRUH() != kind)
        {
            record->SetZAL_DRUH(kind);
            record->SetBylEditovan(true);
        }
}

std::string TEtaz::GetZAL_DRUH_xml()
{
    const std::string kind = GetZAL_DRUH();
    return kind == "-" ? std::string() : kind;
}

void TEtaz::SetZAL_DRUH_xml(const std::string& text)
{
    // Blank text is ignored, so an empty element leaves the stored kind as it was instead of
    // erasing it.
    if (!forest::BezMezer(text).empty())
        SetZAL_DRUH(text);
}

std::string TEtaz::GetZAL_P_xml()
{
    const double area = GetZAL_P();
    return area == 0 ? std::string() : forest::BezMezer(forest::CarkaNaTecku(kernel::DoubleToStr(area, 6, 2)));
}

void TEtaz::SetZAL_P_xml(const std::string& text)
{
    SetZAL_P_RUR(kernel::StrToExtended(text));
}

double TEtaz::GetZAL_P()
{
    TZalesneniMN* set = forest::NajdiMnozinu(*this, m_zalesneni);
    return set ? set->GetPlochaZalesneni() : 0;
}

void TEtaz::SetZAL_P(double area)
{
    GetZalesneniMN()->SetPlochaZalesneni(area);
}

double TEtaz::GetZAL_P_RUR()
{
    // An own area of 0.001 or less counts as not entered, and the records' total stands in for it.
    return m_zalP > 0.001 ? m_zalP : GetZAL_P();
}

void TEtaz::SetZAL_P_RUR(double area)
{
    m_zalP = area;
    // The total share decides who gets the area. At 0 only the storey's value is stored, and above
    // 100 the records stay as they are.
    const std::int32_t total = GetZastoupeniDrevinZal();
    if (total == 0)
        return;
    if (total < 100)
    {
        for (TZalesneni* record : Zaznamy(forest::NajdiMnozinu(*this, m_zalesneni)))
        {
            // With shares of 60 and 20 and an area of 0.50 the records get 0.30 and 0.10; the
            // remaining 0.10 stays unassigned.
            const double share = forest::Zaokrouhli2(area * record->GetZAL_DR_P() / 100);
            // The comparison must come before the write, or the old area would be gone and no
            // change would be seen.
            if (!forest::ShodaNaDesetinnaMista(3, share, record->GetZAL_P()))
                record->SetBylEditovan(true);
            record->SetZAL_P(share);
        }
    }
    else if (total == 100)
        GetZalesneniMN()->SetPlochaZalesneni(area);
}

std::string TEtaz::GetZAL_DRUH_zkratka()
{
    const std::string kind = forest::BezMezer(GetZAL_DRUH());
    if (kind == "1")
        return "H";
    if (kind == "2")
        return "V";
    if (kind == "3")
        return "HP";
    if (kind == "5")
        return "P";
    return {};
}

std::string TEtaz::GetZalesneniDoPece()
{
    std::string text;
    for (TZalesneni* record : Zaznamy(forest::NajdiMnozinu(*this, m_zalesneni)))
        text += record->GetZAL_DR() + " " + std::to_string(record->GetZAL_DR_P()) + "%, ";
    // Drops the last ", ". The check for empty text matters because size() is unsigned and
    // subtracting 2 from 0 would wrap around.
    if (!text.empty())
        text.resize(text.size() - 2);
    return text;
}

void TEtaz::SetTO_P_ZAL(double area)
{
    // An afforestation area equal to the old felling area follows it; a different one stays. The
    // test needs the old m_toP, so it precedes the assignment.
    if (forest::ShodaNaDesetinnaMista(3, GetZAL_P(), m_toP))
        SetZAL_P(area);
    m_toP = area;
}

void TEtaz::UpravProcentaZalesneni()
{
    const std::vector<TZalesneni*> records = Zaznamy(forest::NajdiMnozinu(*this, m_zalesneni));
    if (records.empty())
        return;
    double areas = 0;
    std::int32_t total = 0;
    TZalesneni* largest = records.front();
    for (TZalesneni* record : records)
    {
        areas += record->GetZAL_P();
        total += record->GetZAL_DR_P();
        if (record->GetZAL_DR_P() > largest->GetZAL_DR_P() && record->GetZAL_DR_P() > 0)
            largest = record;
    }
    if (forest::ShodaNaDesetinnaMista(3, areas, GetZAL_P_RUR()))
    {
        // Shares of 33, 33 and 33 total 99, so the first becomes 34; of equal shares the first is
        // kept.
        largest->SetZAL_DR_P(largest->GetZAL_DR_P() + 100 - total);
        largest->SetBylEditovan(true);
    }
}

void TEtaz::UpravPlochyZalesneni()
{
    const std::vector<TZalesneni*> records = Zaznamy(forest::NajdiMnozinu(*this, m_zalesneni));
    if (records.empty())
        return;
    double d = 0;
    std::int32_t total = 0;
    TZalesneni* largest = records.front();
    for (TZalesneni* record : records)
    {
        d += record->GetZAL_P();
        total += record->GetZAL_DR_P();
        if (record->GetZAL_P() > largest->GetZAL_P() && record->GetZAL_P() > 0)
            largest = record;
    }
    // The storey's area less all the other records: with 1.00 and three records of 0.33 the first
    // gets 0.34.
    const double area = GetZAL_P_RUR() - d + largest->GetZAL_P();
    if (total == 100 && area != largest->GetZAL_P())
    {
        largest->SetZAL_P(area);
        largest->SetBylEditovan(true);
    }
}

void TEtaz::ZrusZalesneni()
{
    const std::vector<TZalesneni*> records = Zaznamy(forest::NajdiMnozinu(*this, m_zalesneni));
    // Walks the copied list from the back, so the loop does not depend on the set's indices while
    // records are being deleted.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        SmazZalesneni(*it);
    SetZAL_P_RUR(0);
    SetZAL_DRUH("-");
    if (GetVlastnostiMN())
    {
        NastavBarvuVlastnosti("ZAL_P_RUR", forest::clInfoBk);
        NastavBarvuVlastnosti("ZAL_DRUH", forest::clInfoBk);
    }
    SetBylEditovan(true);
}
