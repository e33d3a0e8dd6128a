#include "app/AllPackages.h"
#include "platform/CancelRequest.h"
#include "shell/ProgramStart.h"

int main(int argc, char** argv)
{
    // Without a window Ctrl+C is the way to stop a script: it asks the run to stop instead of ending the program.
    platform::CancelOnInterrupt();
    app::InitializeAllPackages();
    return shell::RunProgram(argc, argv);
}
