/*
 * Fills the kernel's class registry with the script tools, one RegisterMevraClass call per tool
 * class, each given that class's static description. A flag local to the function makes the work
 * happen once. The sequence of calls is itself data, so moving a line changes behaviour even
 * though no line uses the result of another.
 */
#include "shell/scripttools/ScriptToolsPackage.h"

#include "kernel/TMevraClasses.h"
#include "shell/scripttools/ElementTools.h"
#include "shell/scripttools/ExcelTools.h"
#include "shell/scripttools/FileTools.h"
#include "shell/scripttools/GeometryTools.h"
#include "shell/scripttools/NumberTools.h"
#include "shell/scripttools/PrinterTools.h"
#include "shell/scripttools/ProcessTools.h"
#include "shell/scripttools/RurToSQLite.h"
#include "shell/scripttools/StringTools.h"
#include "shell/scripttools/TableTools.h"

void ScriptTools_Initialize()
{
    // A plain flag without a lock: the first call must not run at the same time as another.
    static bool initialized = false;
    if (initialized)
        return;
    // Set before the first registration, so a call that comes in while the list is still being
    // registered returns at once instead of adding classes twice. It also means that a
    // registration ended by an exception is not tried again.
    initialized = true;
    // The library's order.
    RegisterMevraClass(TNow::StaticClass());
    // Inserting or removing a line shifts the index of each tool below it by one, so add a new
    // tool after the last one.
    RegisterMevraClass(TFindOrCreateElement::StaticClass());
    RegisterMevraClass(TFindClassInOwnersWithOwner::StaticClass());
    RegisterMevraClass(TGetPropertyStringByName::StaticClass());
    RegisterMevraClass(TSetPropertyStringByName::StaticClass());
    RegisterMevraClass(TSumProperty::StaticClass());
    RegisterMevraClass(TAverageProperty::StaticClass());
    RegisterMevraClass(TSumVectors::StaticClass());
    // The text tools of StringTools.h begin here, yet THashString from the same header comes near
    // the end. Do not regroup the lines by header.
    RegisterMevraClass(TCat::StaticClass());
    RegisterMevraClass(TStringToInteger::StaticClass());
    RegisterMevraClass(TStringToDelimiter::StaticClass());
    RegisterMevraClass(TStringCopy::StaticClass());
    RegisterMevraClass(TStringReplace::StaticClass());
    RegisterMevraClass(TStringTranslate::StaticClass());
    RegisterMevraClass(TUpperCase::StaticClass());
    RegisterMevraClass(TConvertCodePage::StaticClass());
    RegisterMevraClass(TInc::StaticClass());
    RegisterMevraClass(TRoundTo::StaticClass());
    RegisterMevraClass(TAngle22PI::StaticClass());
    RegisterMevraClass(TDistance::StaticClass());
    RegisterMevraClass(T_Angle::StaticClass());
    RegisterMevraClass(TCreateElementCopy::StaticClass());
    RegisterMevraClass(TGetAbsoluteFilePath::StaticClass());
    RegisterMevraClass(TGetRelativeFilePath::StaticClass());
    RegisterMevraClass(TMoveElement::StaticClass());
    RegisterMevraClass(TRunProcess::StaticClass());
    RegisterMevraClass(TDeleteFile::StaticClass());
    RegisterMevraClass(TCopyFile::StaticClass());
    RegisterMevraClass(TRenameFile::StaticClass());
    RegisterMevraClass(TCopyDirectory::StaticClass());
    RegisterMevraClass(TForceDirectories::StaticClass());
    RegisterMevraClass(THTMLHelp::StaticClass());
    RegisterMevraClass(TPaletteColorToRGB::StaticClass());
    RegisterMevraClass(TDBTableDefinitionFromFile::StaticClass());
    RegisterMevraClass(TCreateTable::StaticClass());
    RegisterMevraClass(TGetSimpleGeometryByXY::StaticClass());
    RegisterMevraClass(TFileExists::StaticClass());
    RegisterMevraClass(TDirectoryExists::StaticClass());
    RegisterMevraClass(TIsMyOwner::StaticClass());
    RegisterMevraClass(TLineAngleAtXY::StaticClass());
    RegisterMevraClass(TLineSwapDirection::StaticClass());
    RegisterMevraClass(TPrinterInfo::StaticClass());
    RegisterMevraClass(TWGS84toJTSK::StaticClass());
    RegisterMevraClass(TJTSKtoWGS84::StaticClass());
    RegisterMevraClass(TGetAreaElement::StaticClass());
    RegisterMevraClass(THashString::StaticClass());
    RegisterMevraClass(TRurToSQLite::StaticClass());
    RegisterMevraClass(TMevra_ExcelWriter::StaticClass());
    RegisterMevraClass(TMevra_ExcelReader::StaticClass());
}
