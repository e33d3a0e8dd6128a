#pragma once

#include "forest/codelists/tciselnik.h"
#include "testsupport/forest/CodeListFixture.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "platform/db/Table.h"

#include <memory>
#include <string>
#include <vector>

namespace storey_test {

/**
 * A forest unit down to one storey (compartment 7, sub-compartment a, stand 1, stand group 1a, storey 1) with a
 * program folder of its own, so code lists written by a test are the unit's code lists.
 */
struct Unit
{
    codelists_test::CodeListFolder program;
    kernel::ElementPtr<TLesniCelek> unit{kernel::MakeElement<TLesniCelek>()};
    TLHC* header = unit->GetLHC();
    TPorost* porost = nullptr;
    TPorostniSkupina* skupina = nullptr;
    TEtaz* etaz = nullptr;
    std::vector<std::unique_ptr<platform::db::Table>> assigned;

    Unit()
    {
        header->GetOddeleniMN()->SetNovyPrvek("7");
        TOddeleni* odd = header->GetOddeleni();
        odd->SetODD(7);
        odd->GetDilecMN()->SetNovyPrvek("a");
        odd->GetDilec()->SetDIL("a");
        odd->GetDilec()->GetPorostMN()->SetNovyPrvek("1");
        porost = odd->GetDilec()->GetPorost();
        porost->SetPOR("1");
        porost->GetPorostniSkupinaMN()->SetNovyPrvek("1a");
        skupina = porost->GetPorostniSkupina();
        skupina->SetPSK("1a");
        etaz = PridejEtaz("1");
    }
    ~Unit() { forest::ObnovPrepinace(); }

    TEtaz* PridejEtaz(const std::string& designation)
    {
        skupina->GetEtazMN()->SetNovyPrvek(designation);
        TEtaz* added = skupina->GetEtazMN()->GetEtaz();
        added->SetETAZ(designation);
        return added;
    }
    TDrevina* Drevina(const std::string& zkratka, std::int32_t zast = 0, TEtaz* in = nullptr)
    {
        auto* drevina = kernel::NewElement<TDrevina>();
        (in ? in : etaz)->GetDrevinaMN()->AddElement(drevina);
        drevina->SetDR_ZKR(zkratka);
        drevina->SetZAST(zast);
        return drevina;
    }
    /// A table the data source would assign: written to the program folder, opened and given to the code lists.
    void Prirad(const char* property, const std::string& file, const std::vector<std::string>& fields,
                const codelists_test::Rows& rows)
    {
        codelists_test::WriteTable(program.Other(file), codelists_test::TextFields(fields), {fields.front()}, rows);
        assigned.push_back(codelists_test::OpenTable(program.Other(file)));
        unit->GetCiselnik()->SetTable(property, assigned.back().get());
    }
    /// The tree list "CIS_DREV.DB" with spruce (1), fir (33), beech (50) and a code without a number.
    void SeznamDrevin()
    {
        Prirad("tb_DrevCis", "CIS_DREV.DB", {"CKOD", "NKOD", "POPIS_CS", "POP_NEMEC", "KOD_NEM", "Cislo_SLHP"},
               {{"SM", "1", "smrk ztepilý", "Fichte", "Fi", "11"},
                {"JD", "33", "jedle bělokorá", "Tanne", " ", "x"},
                {"BK", "50", "buk lesní", "Buche", "Bu", "7"},
                {"QQ", "abc", "neznámá", "", "", "0"}});
    }
};

} // namespace storey_test
