// TLHC_XMLLoader: the forest-plan XML into a descriptive forest unit, a forest model, a parcel model and map layers,
// in test mode, or the tokenizer alone (the last byte chooses).
#include "fuzz/FuzzSupport.h"

#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/LhcXmlTokenizer.h"
#include "exchange/forestplan/TLHC_XMLLoader.h"
#include "forest/model/TLesniCelek.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_ParcelModel.h"

#include <exception>
#include <sstream>

namespace {

// Drops every event, so a run with it exercises the tokenizer alone.
class IgnoringHandler : public forestplan::LhcXmlHandler
{
public:
    void StartElement(const std::string&, const std::vector<forestplan::XmlAttribute>&, bool) override {}
    void EndElement() override {}
    void Fault(const std::string&) override {}
    void Progress(std::int64_t) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    ForestPlan_Initialize();
    // 0 loads without a forest unit, 1 with one, 2 in test mode, and 3 only tokenizes. The byte
    // stays part of the input: a file ending in '>' (62) gives 62 % 4 = 2, test mode. Empty input
    // takes mode 0.
    const int mode = size > 0 ? data[size - 1] % 4 : 0;
    if (mode == 3)
    {
        std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
        IgnoringHandler handler;
        // Only the too-deep refusal is accepted here; another exception would leave the function
        // and end the run.
        try
        {
            forestplan::LhcXmlTokenizer(input, handler).Read();
        }
        catch (const forestplan::LhcXmlTooDeep&)
        {
        }
        return 0;
    }
    const std::string path = fuzz::WriteScratch(data, size, ".xml");
    auto unit = kernel::MakeElement<TLesniCelek>();
    auto model = kernel::MakeElement<Tgis_ForestModel>();
    auto parcels = kernel::MakeElement<Tgis_ParcelModel>();
    auto layers = kernel::MakeElement<TOwnerEntity>();
    auto testLayer = kernel::MakeElement<TOwnerEntity>();
    {
        // The loader holds raw pointers to the elements above, so this scope destroys it first,
        // also when DoIt throws.
        kernel::ElementPtr<TLHC_XMLLoader> loader(kernel::NewElement<TLHC_XMLLoader>());
        loader->SetFileName(path);
        loader->SetLHCModel(model.get());
        loader->SetLayers(layers.get());
        loader->SetParcelModel(parcels.get());
        if (mode == 1)
            loader->SetLesniCelek(unit.get());
        if (mode == 2)
        {
            // Only this mode names a test element and gives the loader a layer for it.
            loader->SetTest(true);
            loader->SetTestElement("PSK");
            loader->SetTestLayer(testLayer.get());
        }
        try
        {
            loader->DoIt();
        }
        catch (const std::exception&)
        {
        }
    }
    // Reached after a caught exception too, with the models and layers still alive.
    fuzz::Settle();
    return 0;
}
