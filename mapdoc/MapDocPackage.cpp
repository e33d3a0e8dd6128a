#include "mapdoc/MapDocPackage.h"

#include "kernel/TMevraClasses.h"
#include "layers/LumaroPackage.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TMultiPageDesktop.h"
#include "mapdoc/interprets/TView.h"

void MapDoc_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Lumaro_Initialize();
    // The desktops first, then the views and their projections, then the map sheet. The template and the
    // container of map sheets are created by code only.
    RegisterMevraClass(TDesktop::StaticClass());
    RegisterMevraClass(TMultiPageDesktop::StaticClass());
    RegisterMevraClass(TDeskTopFile::StaticClass());
    RegisterMevraClass(TViewProjection::StaticClass());
    RegisterMevraClass(TView::StaticClass());
    RegisterMevraClass(TmapSheet::StaticClass());
    RegisterMevraClass(TDunelView::StaticClass());
}
