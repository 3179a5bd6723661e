/*
 * Checks cutting a JSON text into the raw items of one named top-level list and the remaining text
 * with that list emptied. The items keep their spacing and are not parsed; a doubtful text gives
 * no result.
 */
#include "files/JsonList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nivlaro {
namespace {

TEST(JsonList, CutsTheTopLevelsListAtItsOwnCommas) {
    // The cut must pass over a nested list of the same name, brackets and an escaped quote inside
    // a string, and the commas of inner lists.
    const std::string text =
        R"({"a": {"rows": [9]}, "rows" : [ {"t": "x\"], [{\\"}, [1, {"b": 2}] ,3 ], "z": "rows"})";
    const auto layout = topLevelList(text, "rows");
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->items, (std::vector<std::string_view>{R"( {"t": "x\"], [{\\"})",
                                                            R"( [1, {"b": 2}] )", "3 "}));
    EXPECT_EQ(layout->rest, R"({"a": {"rows": [9]}, "rows" : [], "z": "rows"})");
    EXPECT_TRUE(topLevelList(R"({"rows": [ ]})", "rows")->items.empty());
    EXPECT_EQ(topLevelList(R"({"rows": [,]})", "rows")->items.size(), 2u); // neither reads
}

// Where the pieces read on their own might not be the whole, the whole is read instead.
TEST(JsonList, RefusesTextsWhosePiecesMightNotBeTheWhole) {
    for (const std::string text :
         {R"({"a": [1]})", R"({"rows": [1], "rows": [2]})", R"({"\u0072ows": [1], "rows": [2]})",
          R"({"rows": {"a": 1}})", R"({"rows": [1})", R"({"rows": [1}])", R"({"rows": ["1]})",
          R"({"rows": [1]}]})", R"({"rows": [[1])"})
        EXPECT_FALSE(topLevelList(text, "rows")) << text;
}

} // namespace
} // namespace nivlaro
