#pragma once

/**
 * Registers the XML classes with the class registry, in a fixed order (the registry's entry order, which scripts
 * walking the registry by index see; see RegisterMevraClass): the node classes
 * (TXML_NodeElement, TXML_FileElement), then the readers and writers (TXMLLoader, TXMLLoad, TXSDLoad, TXMLSaver,
 * TXMLSave). The DTD model classes and the object-model XML tools are not created by name. Part of the
 * persistence package's start; Kernel_Initialize must have run.
 */
void RegisterXmlClasses();
