/*
 * Connects the graphics library's palette editor hook to EditPaletteInForm; a static flag makes
 * repeated calls harmless no-ops.
 */
#include "shell/paletteeditor/PaletteEditorPackage.h"

#include "graphics/PaletteEditorHook.h"
#include "shell/paletteeditor/TFormColor.h"

void PaletteEditor_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    graphics::InstallPaletteEditor(EditPaletteInForm);
}
