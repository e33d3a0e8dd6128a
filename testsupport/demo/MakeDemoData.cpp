// Writes the map data of the demo project: `make_demo_data <folder>` saves the project's data file "Demo.mev" and
// the parcel table "Parcely.DBF" into the folder (the demo ships them in demo/Projekty/Demo).
#include "testsupport/demo/DemoMapData.h"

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
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: make_demo_data <folder>\n";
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
    const std::string folder = argv[1];
    try
    {
        kernel::ElementPtr<TRectEntity> data(demodata::MakeDemoData());
        auto saver = kernel::MakeElement<TSave>();
        saver->SetInput(data.get());
        saver->SetFileName(folder + "/Demo.mev");
        saver->DoIt();
        demodata::WriteDemoParcelTable(folder);
    }
    catch (const std::exception& error)
    {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
