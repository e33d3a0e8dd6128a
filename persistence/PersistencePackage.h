#pragma once

/**
 * The persistence package's start: registers the element tree readers and writers that scripts and the main tool
 * create by name (TLoader, TLoad, TSaver, TSave, the XML tools, TRyx30Loader), the class exchange tool, the
 * compare model with its nodes and the database-backed element class, after the Kernel's and the Dunel package's
 * classes. Runs once.
 */
void Persistence_Initialize();
