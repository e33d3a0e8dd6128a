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

/**
 * The same tree built at once (TQTree::ExtendAll) instead of object by object, without progress: every window query
 * answers with the same objects, though it may meet them in another order. For callers whose result does not
 * depend on that order, such as a check of every candidate in reach.
 */
TRectEntityQTree* NewPointSearchTreeAtOnce(TEntity& source, double tolerance, const std::string& name);

} // namespace mapmodels
