#pragma once

#include <string>

class TEntity;
class TRectEntityQTree;

namespace mapmodels {

/**
 * A new quad tree (the caller's) named `name` over the map objects of `source`, laid over their extent grown by
 * `tolerance` + 1: the point search of a tree leaves out the left and bottom edges of its square, so a square fitted
 * tightly to the objects would miss a point on the lowest or leftmost of them. `noProgress` keeps the filling quiet
 * (as its calling tool is).
 */
TRectEntityQTree* NewPointSearchTree(TEntity& source, double tolerance, const std::string& name,
                                     bool noProgress = false);

} // namespace mapmodels
