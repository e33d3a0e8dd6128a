/*
 * Passes the descriptors of the model, tool and world classes to RegisterMevraClass, in three
 * groups that can be registered separately and keep no state of their own here.
 */
#include "kernel/ToolRegistration.h"

#include "kernel/TElementModel.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TSystemRegister.h"
#include "kernel/TTechnology.h"
#include "kernel/TWorld.h"

namespace kernel {

// ComponentRecordReader answers null for a record whose class is not registered, so a model class
// that is to be read from a stream must be registered before the reading starts.
void RegisterModelClasses()
{
    RegisterMevraClass(TSystemRegister::StaticClass());
    RegisterMevraClass(TRegisterClassModel::StaticClass());
    RegisterMevraClass(TRegisterClassModels::StaticClass());
    RegisterMevraClass(TRegisterPropertyModel::StaticClass());

    RegisterMevraClass(TModelLink::StaticClass());
    RegisterMevraClass(TSourceModelLink::StaticClass());
    RegisterMevraClass(TDestinationModelLink::StaticClass());
    RegisterMevraClass(TPropertyModel::StaticClass());
    RegisterMevraClass(TModelProperties::StaticClass());
    RegisterMevraClass(TElementModel::StaticClass());

    RegisterMevraClass(TToolModel::StaticClass());
}

// The tool models belong to RegisterModelClasses; only the tools themselves, their properties and
// messages are registered here.
void RegisterToolClasses()
{
    RegisterMevraClass(TProgressMessage::StaticClass());
    RegisterMevraClass(TToolProperties::StaticClass());
    RegisterMevraClass(TTool::StaticClass());
    RegisterMevraClass(TResultTool::StaticClass());
    RegisterMevraClass(TBooleanTool::StaticClass());
    RegisterMevraClass(TTechnology::StaticClass());
    RegisterMevraClass(TSeqTechnology::StaticClass());
    RegisterMevraClass(TSelectTechnology::StaticClass());
}

void RegisterWorldClasses()
{
    RegisterMevraClass(TObjectModel::StaticClass());
    RegisterMevraClass(TWorld::StaticClass());
}

} // namespace kernel
