/*
 * A static flag lets just the first call run the shell's start-up and then register the editor's
 * class.
 */
#include "shell/propeditor/PropEditorPackage.h"

#include "kernel/TMevraClasses.h"
#include "shell/propeditor/TObjectPropertyEditor.h"
#include "shell/ShellPackage.h"

void PropEditor_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Shell_Initialize();
    RegisterMevraClass(TObjectPropertyEditor::StaticClass());
}
