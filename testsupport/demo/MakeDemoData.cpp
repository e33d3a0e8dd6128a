// Writes the data of the demo root: `make_demo_data <root>` saves the demo project's data file and parcel table
// (Projekty/Demo/Demo.mev, Parcely.DBF), the forest unit's Rur98 set with the program's code lists and the unit's
// stand map (see DemoForestUnit.h), the land register of the stand map's cadastral area (Data/Katastr/Podlesi.vfk),
// the catalogue of Dunel kinds (CISELNIK/znacky.dbf), and installs the forest-plan DTD (ForestPlan.dtd) in the root.
#include "testsupport/demo/DemoCadastre.h"
#include "testsupport/demo/DemoForestUnit.h"
#include "testsupport/demo/DemoKindTable.h"
#include "testsupport/demo/DemoMapData.h"
#include "testsupport/demo/DemoRaster.h"

#include "device/DevicePackage.h"
#include "graphics/TessanPackage.h"
#include "kernel/KernelPackage.h"
#include "kernel/TElement.h"
#include "graphics/TRectEntity.h"
#include "mapmodels/MapModelsPackage.h"
#include "outside/interpret/InterpretPackage.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "persistence/PersistencePackage.h"
#include "persistence/TStreamSaver.h"
#include "shell/ShellPackage.h"
#include "space/SpacePackage.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: make_demo_data <root>\n";
        return 2;
    }
    Kernel_Initialize();
    Tessan_Initialize();
    Space_Initialize();
    Device_Initialize();
    Interpret_Initialize();
    Zarvo_Initialize();
    Persistence_Initialize();
    Shell_Initialize();
    MapModels_Initialize();
    const std::string root = argv[1];
    const std::string folder = root + "/Projekty/Demo";
    try
    {
        std::filesystem::create_directories(folder);
        kernel::ElementPtr<TRectEntity> data(demodata::MakeDemoData());
        auto saver = kernel::MakeElement<TSave>();
        saver->SetInput(data.get());
        saver->SetFileName(folder + "/Demo.mev");
        saver->DoIt();
        demodata::WriteDemoParcelTable(folder);
        demodata::WriteDemoRaster(root);
        demodata::WriteDemoCadastre(root);
        const demodata::DemoForest forest = demodata::WriteDemoForest(root);
        // After the forest unit, which writes the code list folder anew.
        demodata::WriteDemoKindTable(root + "/CISELNIK");
        // The DTD's one copy is the shipped root's: regenerating demo/ itself leaves it where it is.
        const std::string dtd = root + "/ForestPlan.dtd";
        std::error_code sameFile;
        if (!std::filesystem::equivalent(QUORDA_FOREST_PLAN_DTD, dtd, sameFile))
            std::filesystem::copy_file(QUORDA_FOREST_PLAN_DTD, dtd, std::filesystem::copy_options::overwrite_existing);
        std::cout << "forest unit " << forest.lhcKod << ": " << forest.compartments << " compartments, "
                  << forest.standGroups << " stand groups, " << forest.borderLines << " border lines\n";
    }
    catch (const std::exception& error)
    {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
