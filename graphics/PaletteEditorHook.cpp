#include "graphics/PaletteEditorHook.h"

#include "graphics/TColorPalette.h"

namespace graphics {

namespace {

PaletteEditor& InstalledEditor()
{
    static PaletteEditor editor;
    return editor;
}

} // namespace

PaletteEditor InstallPaletteEditor(PaletteEditor editor)
{
    PaletteEditor previous = std::move(InstalledEditor());
    InstalledEditor() = std::move(editor);
    return previous;
}

} // namespace graphics

void NastavBarvicky()
{
    // Copied, so an editor that installs another one while it runs does not pull the running one away.
    const graphics::PaletteEditor editor = graphics::InstalledEditor();
    if (!editor || !SystemColorPalette)
        return;
    std::optional<graphics::PaletteEdit> edit = editor(*SystemColorPalette, PaletFile);
    // The editor's modal loop may have run handlers that replaced the system palette.
    if (!edit || !SystemColorPalette)
        return;
    SystemColorPalette->FreeAll();
    for (const graphics::PaletteRow& row : edit->rows)
        SystemColorPalette->AddColorName(row.color, row.name);
    PaletFile = edit->fileName;
}
