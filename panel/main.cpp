// The info panel: "mevrapanel <program path>" shows the splash, which closes itself after the version check;
// "mevrapanel <program path> 1" the about window, which stays until closed; without arguments the window only
// shows. Its settings and background picture lie beside it.
#include "panel/PanelNotifier.h"
#include "panel/PanelSettings.h"
#include "panel/TForm1.h"
#include "platform/Http.h"
#include "platform/Services.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc >= 2 && argv[1][0] == '\0')
    {
        std::fprintf(stderr, "usage: mevrapanel <program path> [1]\n");
        return 2;
    }
    QApplication application(argc, argv);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string folder = QCoreApplication::applicationDirPath().toStdString() + "/";
    const panel::PanelSettings settings = panel::ReadPanelSettings(folder);
    platform::InstallNotifier(std::make_unique<panel::PanelNotifier>());
    platform::InstallHttpService(panel::MakeHttpService(settings));
    TForm1 form(arguments, settings, folder + panel::kBackgroundFileName);
    form.show();
    return application.exec();
}
