/*
 * Checks both directions between a scene field's JSON value and the words of a scenario line. One
 * test turns JSON into the text a query shows and matches expected words against it; the other
 * reads typed words back into JSON, with a sample value to settle the type. Both run tables of
 * cases through one loop.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/field_text.hpp"

namespace ph {
namespace {

using nlohmann::json;

// The flag applies to the whole list, so a row that mixes quoted and bare words has to spell out
// its own.
std::vector<app::Word> words(std::initializer_list<const char*> texts, bool quoted = false) {
  std::vector<app::Word> out;
  for (const char* t : texts) out.push_back({t, quoted});
  return out;
}

TEST(FieldText, ValuesShowAsQueriesShowThemAndMatchToThePrintedPlaces) {
  struct Case {
    json value;
    bool reference;
    const char* shown;
    std::vector<app::Word> matching;
    std::vector<app::Word> not_matching;
  };
  // Words stand as a split line leaves them, so a list typed with blanks is several words. 0.25
  // shows two places: 0.248 rounds to it and matches, 0.26 does not. With the reference flag a
  // name shows bare and null shows as a dash, but "b c" keeps its quotes because of the blank.
  const Case cases[] = {
      {json(true), false, "1", words({"1"}), words({"0"})},
      {json(-4), false, "-4", words({"-4"}), words({"-5"})},
      {json(0.25), false, "0.25", words({"0.248"}), words({"0.26"})},
      {json("Run"), false, "\"Run\"", words({"Run"}, true), words({"run"}, true)},
      {json("hud/ok"), true, "hud/ok", words({"hud/ok"}), words({"ok"})},
      {json(nullptr), true, "-", words({"-"}), words({"hud"})},
      {json::parse("[1.5, 0.0, -2.25]"), false, "[1.50, 0.00, -2.25]",
       words({"[1.5,", "0,", "-2.25]"}), words({"[1.5,", "0]"})},
      {json::parse(R"(["a", null, "b c"])"), true, "[a, -, \"b c\"]",
       words({"[a, -, \"b c\"]"}, true), words({"[a,", "-,", "b]"})},
      {json::parse(R"([{"int": 5, "object": "smoke"}])"), true, "[{int: 5, object: smoke}]",
       words({"[{int:", "5,", "object:", "smoke}]"}),
       words({"[{int:", "6,", "object:", "smoke}]"})},
  };
  for (const auto& c : cases) {
    app::QueryValue v = app::field_query_value(c.value, c.reference);
    EXPECT_EQ(v.shown(), c.shown) << c.value.dump();
    std::string error;
    // An empty optional fails either comparison, so a mismatch has to be a definite false.
    EXPECT_EQ(v.matches(c.matching, error), std::optional<bool>(true)) << c.shown << error;
    EXPECT_EQ(v.matches(c.not_matching, error), std::optional<bool>(false)) << c.shown << error;
  }
}

TEST(FieldText, TypedValuesReadAsSceneFileValues) {
  struct Case {
    std::vector<app::Word> typed;
    json like;
    const char* read;
  };
  // The sample decides between readings: 0 becomes false beside a bool, while 1 stays a number
  // beside 7. For a list, the sample's one item sets the type of both typed ones.
  const Case cases[] = {
      {words({"3"}), json(1.0), "3"},
      {words({"2.5"}), json(1.0), "2.5"},
      {words({"closebtn"}), json("panel"), "\"closebtn\""},
      {words({"-"}), json("panel"), "null"},
      {words({"12"}, true), json("x"), "\"12\""},
      {words({"[a b]"}, true), json("x"), "\"[a b]\""},
      // Bools come back as 0 and 1, as field shows them.
      {words({"0"}), json(true), "false"},
      {words({"1"}), json(7), "1"},
      {words({"[1,", "0]"}), json::parse("[true]"), "[true,false]"},
      {words({"[10,", "20,", "30]"}), json::parse("[1, 2, 3]"), "[10,20,30]"},
      {words({"[{object:", "smoke,", "int:", "2}]"}), json::parse("[]"),
       R"([{"int":2,"object":"smoke"}])"},
      {{{"[", false}, {"two words", true}, {"]", false}}, json(), R"(["two words"])"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto read = app::parse_field_words(c.typed, c.like, error);
    ASSERT_TRUE(read) << c.read << ": " << error;
    // The JSON library sorts object keys, so "int" comes out before "object" though it was typed
    // second.
    EXPECT_EQ(read->dump(), c.read);
  }
  // In order: a list left open, a key without its colon, text after the closing bracket, and a
  // quote left open.
  const char* bad[] = {"[1, 2", "{a 1}", "[1] x", "\"open"};
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(app::parse_field_words(words({text}), json(), error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace ph
