// How a layer and its features are named for the vector map renderer.
#include <gtest/gtest.h>

#include "formats/vector_map.h"

namespace {

struct ChoiceCase {
  const char* text;
  const char* layer;
  const char* where;
};

TEST(LayerChoice, SplitsAtTheWordWhereInAnyCase) {
  for (const ChoiceCase& c : {
           ChoiceCase{"roads", "roads", ""},
           ChoiceCase{"  roads  ", "roads", ""},
           ChoiceCase{"roads WHERE highway = 'primary'", "roads", "highway = 'primary'"},
           ChoiceCase{"roads where highway IN ('a', 'b')", "roads", "highway IN ('a', 'b')"},
           ChoiceCase{"multipolygons WHERE name = 'A WHERE B'", "multipolygons", "name = 'A WHERE B'"},
           // Only the word: a layer's name may hold the letters.
           ChoiceCase{"nowhere", "nowhere", ""},
           ChoiceCase{" WHERE x = 1", "", "x = 1"},
       }) {
    formats::LayerChoice choice = formats::ParseLayerChoice(c.text);
    EXPECT_EQ(choice.layer, c.layer) << c.text;
    EXPECT_EQ(choice.where, c.where) << c.text;
  }
}

}  // namespace
