#include "linenet/KorvelPackage.h"

#include "device/DevicePackage.h"
#include "kernel/TMevraClasses.h"
#include "linenet/TAreaPointPlacer.h"
#include "linenet/TCreateAreasForQTree.h"
#include "linenet/THledacLinii.h"
#include "linenet/TJoinLines.h"
#include "linenet/TNode.h"
#include "linenet/TNodeConector.h"
#include "linenet/TPointLineSnapTool.h"
#include "linenet/TPutNodesIntoQTree.h"
#include "linenet/TReadLinesIntoQTree.h"
#include "linenet/TSingularity.h"
#include "space/SpacePackage.h"

void Korvel_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Space_Initialize();
    Device_Initialize();
    // Nodes and branches, so scripts and streams can create them.
    RegisterMevraClass(TNode::StaticClass());
    RegisterMevraClass(TNodeBranch::StaticClass());
    RegisterMevraClass(TSingularity::StaticClass());
    // The walkers and finders that scripts create; the other walkers are created by code only.
    RegisterMevraClass(TOznacLinie::StaticClass());
    RegisterMevraClass(THledacPloch::StaticClass());
    RegisterMevraClass(THledacLinii::StaticClass());
    RegisterMevraClass(TReadLinesIntoQTree::StaticClass());
    // Node building over the end-point cell tree.
    RegisterMevraClass(TProchazecListuQTree::StaticClass());
    RegisterMevraClass(TPutLinesIntoNodes::StaticClass());
    RegisterMevraClass(TPutNodesIntoQTree::StaticClass());
    RegisterMevraClass(TNodesConector::StaticClass());
    RegisterMevraClass(TDeleteDirectRelationsToLinesInQTree::StaticClass());
    // Areas from the line network and their label points.
    RegisterMevraClass(TCreateAreaForBranch::StaticClass());
    RegisterMevraClass(TCreateAreasForQTree::StaticClass());
    RegisterMevraClass(TMultiAreaPointPlacer::StaticClass());
    // Line joining, which scripts set up; its segment classes and passes are created by code.
    RegisterMevraClass(TJoinLines::StaticClass());
    // The point-to-line snapping of the editors, the line joiners and the line checks; scripts hand it to editors.
    RegisterMevraClass(TPointLineSnapTool::StaticClass());
}
