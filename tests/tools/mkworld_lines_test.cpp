// How mkworld breaks a line of a data set before writing it: at the edges
// that close land areas along the frame of the world, and where a step
// crosses the 180-degree meridian.
#include "mkworld/mkworld_lines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Line = std::vector<LonLat>;

std::string Text(const std::vector<Line>& pieces) {
  std::ostringstream text;
  for (const Line& piece : pieces) {
    text << "[";
    for (std::size_t i = 0; i < piece.size(); ++i) text << (i ? " " : "") << piece[i].lon << "," << piece[i].lat;
    text << "]";
  }
  return text.str();
}

struct SplitCase {
  const char* what;
  Line line;
  const char* pieces;  // longitude,latitude of each point, a piece in brackets
};

void ExpectPieces(const std::vector<SplitCase>& cases) {
  for (const SplitCase& c : cases) EXPECT_EQ(Text(SplitAtFrameAndMeridian(c.line)), c.pieces) << c.what;
}

TEST(MkworldLines, BreaksAtTheFrameAndAtTheMeridian) {
  ExpectPieces({
      {"a line inside the world is one piece", {{10, 20}, {11, 21}, {12, 19}}, "[10,20 11,21 12,19]"},
      {"a single point stays", {{5, 5}}, "[5,5]"},
      {"nothing gives nothing", {}, ""},
      {"an edge along the meridian is left out",
       {{170, 10}, {180, 10}, {180, 20}, {170, 20}},
       "[170,10 180,10][180,20 170,20]"},
      {"an edge along the south pole's parallel", {{0, -80}, {0, -89.995}, {10, -90}, {10, -80}},
       "[0,-80 0,-89.995][10,-90 10,-80]"},
      {"a step across the meridian meets it at the latitude between", {{170, 0}, {-170, 10}},
       "[170,0 180,5][-180,5 -170,10]"},
      {"westward across the meridian", {{-175, 0}, {165, 20}}, "[-175,0 -180,5][180,5 165,20]"},
      {"a step of exactly half the globe goes straight", {{-90, 0}, {90, 0}}, "[-90,0 90,0]"},
      {"an edge at the end leaves no piece of its last point", {{170, 10}, {180, 10}, {180, 0}},
       "[170,10 180,10]"},
      {"a closed ring starts after its first break",
       {{170, 0}, {180, 0}, {180, 10}, {170, 10}, {170, 0}},
       "[180,10 170,10 170,0 180,0]"},
      {"a closed ring without a break stays whole", {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, "[0,0 1,0 1,1 0,0]"},
      {"a point on the meridian ends the piece without a second one", {{170, 0}, {180, 0}, {-170, 0}},
       "[170,0 180,0][-180,0 -170,0]"},
      {"a point on the far side of the meridian begins the next piece once", {{170, 0}, {-180, 0}, {-170, 0}},
       "[170,0 180,0][-180,0 -170,0]"},
  });
}

// A ring that crosses the meridian is whole up to it on both edges of the
// map, whichever of its steps the data begins with.
TEST(MkworldLines, RingsAcrossTheMeridianReachItOnBothSides) {
  ExpectPieces({
      {"its first break a crossing", {{175, 0}, {-175, 0}, {-175, 10}, {175, 10}, {175, 0}},
       "[-180,0 -175,0 -175,10 -180,10][180,10 175,10 175,0 180,0]"},
      {"crossing west first", {{-175, 10}, {175, 10}, {175, 0}, {-175, 0}, {-175, 10}},
       "[180,10 175,10 175,0 180,0][-180,0 -175,0 -175,10 -180,10]"},
      {"its first break a crossing between its first steps",
       {{-175, 4}, {-175, 0}, {175, 0}, {175, 10}, {-175, 10}, {-175, 4}},
       "[180,0 175,0 175,10 180,10][-180,10 -175,10 -175,4 -175,0 -180,0]"},
      {"crossing twice on the way out and back", {{178, -17}, {-178, -16}, {-179, -18}, {179, -18}, {178, -17}},
       "[-180,-16.5 -178,-16 -179,-18 -180,-18][180,-18 179,-18 178,-17 180,-16.5]"},
      {"starting exactly on the meridian", {{180, 0}, {-170, 0}, {-170, 10}, {170, 10}, {170, 0}, {180, 0}},
       "[-180,0 -170,0 -170,10 -180,10][180,10 170,10 170,0 180,0]"},
      {"a crossing first, then an edge along the south pole",
       {{170, -80}, {-170, -80}, {-170, -90}, {170, -90}, {170, -80}},
       "[-180,-80 -170,-80 -170,-90][170,-90 170,-80 180,-80]"},
  });
}

// What the frame leaves of a line is drawn as a line or not at all: a point
// alone there would be a dot on the map's edge.
TEST(MkworldLines, LeavesNoLonePointAtTheFrame) {
  ExpectPieces({
      {"a line starting on an edge", {{180, 10}, {180, 20}, {170, 20}}, "[180,20 170,20]"},
      {"a point between two edges", {{0, -80}, {0, -90}, {10, -90}, {20, -90}, {20, -80}},
       "[0,-80 0,-90][20,-90 20,-80]"},
      {"a point between edges along the meridian and the pole",
       {{170, -80}, {180, -80}, {180, -90}, {170, -90}, {170, -85}},
       "[170,-80 180,-80][170,-90 170,-85]"},
      {"a line all along the frame", {{180, 0}, {180, 10}, {180, 20}}, ""},
  });
}

}  // namespace
