/*
 * Passes one class descriptor after another to RegisterMevraClass; a class inserted before the
 * last one would shift the index that scripts see for the classes after it.
 */
#include "persistence/XmlRegistration.h"

#include "kernel/TMevraClasses.h"
#include "persistence/TXMLLoader.h"
#include "persistence/TXMLNode.h"
#include "persistence/TXMLSaver.h"
#include "persistence/TXSDLoad.h"

void RegisterXmlClasses()
{
    RegisterMevraClass(TXML_NodeElement::StaticClass());
    RegisterMevraClass(TXML_FileElement::StaticClass());
    RegisterMevraClass(TXMLLoader::StaticClass());
    RegisterMevraClass(TXMLLoad::StaticClass());
    RegisterMevraClass(TXSDLoad::StaticClass());
    RegisterMevraClass(TXMLSaver::StaticClass());
    RegisterMevraClass(TXMLSave::StaticClass());
}
