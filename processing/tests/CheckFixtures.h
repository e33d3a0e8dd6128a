#pragma once

#include "platform/Exception.h"
#include "processing/ProcessingPackage.h"
#include "processing/TCheckAndCreateErrorElements.h"
#include "processing/TCheckTool.h"
#include "processing/TErrorGeometryElement.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/space/TUnreadableLine.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace check_fixtures {

using Points = std::vector<std::pair<double, double>>;

/// Appends the points as vertices and fits the extent to them.
template <class Chain> Chain* NewChain(const Points& points)
{
    auto* chain = kernel::NewElement<Chain>();
    for (const auto& [x, y] : points)
        chain->AddXY(x, y);
    chain->RecalculateRect();
    return chain;
}

inline TPolyLineElement* Line(const Points& points)
{
    return NewChain<TPolyLineElement>(points);
}

inline TAreaElement* Area(const Points& points)
{
    return NewChain<TAreaElement>(points);
}

/// A square area with its lower left corner at (x, y) and the side a.
inline TAreaElement* Square(double x, double y, double a)
{
    return Area({{x, y}, {x, y + a}, {x + a, y + a}, {x + a, y}});
}

inline TPointElement* Point(double x, double y)
{
    auto* point = kernel::NewElement<TPointElement>();
    point->SetMinX(x);
    point->SetMinY(y);
    return point;
}

/// A map object with the geometry and run-time properties ("KOD", "DRUH", ... as the importers give them), filed
/// into the layer when one is given.
inline TPropertyGeometryElement* Object(TGeometry* geometry,
                                        const std::vector<std::pair<std::string, std::string>>& properties = {},
                                        TEntity* layer = nullptr)
{
    auto* object = kernel::NewElement<TPropertyGeometryElement>();
    object->SetProperties(kernel::NewElement<TDynamicProperties>());
    for (const auto& [name, value] : properties)
        object->SetPropertyStringByName(name, value);
    object->SetGeometry(geometry);
    if (layer)
        layer->AddElement(object);
    return object;
}

/// A layer of map objects as a project's data holds one.
inline kernel::ElementPtr<TGeometryElementCollection> Layer(const std::string& name = "Porosty")
{
    auto layer = kernel::MakeElement<TGeometryElementCollection>();
    layer->SetName(name);
    return layer;
}

/// The error elements among the children of an entity (null for none).
inline std::vector<TErrorGeometryElement*> ErrorsIn(const TEntity* entity)
{
    std::vector<TErrorGeometryElement*> found;
    for (int i = 0; entity && i < entity->ElementsCount(); ++i)
        if (auto* error = dynamic_cast<TErrorGeometryElement*>(entity->Get(i)))
            found.push_back(error);
    return found;
}

/// What an error element stands for, comparable between two checks over the same data.
using Finding = std::tuple<const TGeometry*, std::int32_t, std::string, double, double>;

inline std::vector<Finding> Findings(const TEntity* entity)
{
    std::vector<Finding> findings;
    for (const TErrorGeometryElement* error : ErrorsIn(entity))
        findings.emplace_back(error->GetGeometry(), error->GetErrorCode(), error->GetName(), error->GetErrX(),
                              error->GetErrY());
    std::sort(findings.begin(), findings.end());
    return findings;
}

/**
 * What every check test needs: the classes registered, a recording main tool that takes the progress messages a
 * run posts, and a recording notifier for message boxes.
 */
class CheckEnvironment
{
public:
    CheckEnvironment() { Processing_Initialize(); }

    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
};

} // namespace check_fixtures
