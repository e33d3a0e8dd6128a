/*
 * Passes the class descriptors of the file, ini and time elements to RegisterMevraClass, one call
 * per class in the written order. The functions keep no state and have no guard against a second
 * run; Kernel_Initialize holds that guard for them.
 */
#include "kernel/FileTimeRegistration.h"

#include "kernel/TDirectoryElement.h"
#include "kernel/TFileBasedEntity.h"
#include "kernel/TFileElement.h"
#include "kernel/TFileModel.h"
#include "kernel/TIniFileElement.h"
#include "kernel/TLogicalDriveElement.h"
#include "kernel/TMemoryElement.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TPascalUnits.h"
#include "kernel/TTimeElement.h"

namespace kernel {

void RegisterFileElementClasses()
{
    // A class put in between shifts the index of the entries after it, which scripts walking the
    // registry by index would notice.
    RegisterMevraClass(TFileElement::StaticClass());
    RegisterMevraClass(TDirectoryElement::StaticClass());
    RegisterMevraClass(TLogicalDriveElement::StaticClass());
    RegisterMevraClass(TLocalComputerElement::StaticClass());
    RegisterMevraClass(TTextFileElement::StaticClass());
    RegisterMevraClass(TFileModel::StaticClass());
    RegisterMevraClass(TFilePathModel::StaticClass());
    RegisterMevraClass(TFileBasedEntity::StaticClass());
    RegisterMevraClass(TPascalUnitElement::StaticClass());
    RegisterMevraClass(TPascalUnits::StaticClass());
}

void RegisterIniFileClasses()
{
    RegisterMevraClass(TIniFileElement::StaticClass());
}

void RegisterTimeElementClasses()
{
    RegisterMevraClass(TTimeElement::StaticClass());
    RegisterMevraClass(TMemoryElement::StaticClass());
}

} // namespace kernel
