#pragma once

class TPolyLineElement;
class TQTreeTopLin;

namespace linenet {

/// Lines of more segments than this always go through the joining passes.
constexpr int kAlreadyJoinedUpTo = 64;

/**
 * Whether joining the line against the lines filed in the tree would leave it and them as they are, so that only
 * its filing is left to do. That is so when the line keeps farther than the snap distance from itself and from
 * every filed line, except where one of its two ends lies exactly on an end of a filed line (a node of the network
 * its neighbours already reach), and no two of the segments cross. The answer is cautious: distances within a
 * hair of the snap distance, lines of more than kAlreadyJoinedUpTo segments, closed lines and anything it cannot
 * read answer false, and the passes decide.
 */
bool AlreadyJoined(const TPolyLineElement& line, TQTreeTopLin& tree, double snapDistance);

} // namespace linenet
