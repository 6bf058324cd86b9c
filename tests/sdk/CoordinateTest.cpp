/*
 * Checks the great-circle distance, the parser for a "latitude,longitude" text and the reader for
 * JSON coordinates, mostly with tables of cases. Distances are compared with values worked out
 * from the mean radius, in both directions. The two readers give no value for malformed or
 * out-of-range input.
 */
#include "platform/sdk/Coordinate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using sdk::Coordinate;

TEST(CoordinateTest, DistanceFollowsTheHaversineOnTheMeanSphere) {
  // A quarter of a great circle is R·π/2, the way from the equator to a pole.
  const double quarter = M_PI / 2 * sdk::kEarthMeanRadius;
  struct Case {
    Coordinate from, to;
    // The cases with an exact formula allow a micrometre or less; the city pair allows 2 km
    // because its expected value is rounded.
    double metres, tolerance;
  } cases[] = {
      {{31.2304, 121.4737}, {31.2304, 121.4737}, 0, 1e-9},
      // One degree along a meridian is R·π/180.
      {{0, 0}, {1, 0}, sdk::kEarthMeanRadius * M_PI / 180, 1e-6},
      {{0, 0}, {0, 90}, quarter, 1e-6},
      {{90, 0}, {0, 0}, quarter, 1e-6},
      {{0, 0}, {0, 180}, 2 * quarter, 1e-6},
      // Across the date line the short way round.
      {{0, 179.5}, {0, -179.5}, sdk::kEarthMeanRadius * M_PI / 180, 1e-6},
      // Shanghai People's Square to Beijing Tiananmen: about 1068 km.
      {{31.2304, 121.4737}, {39.9087, 116.3975}, 1068e3, 2e3},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(sdk::distanceBetween(c.from, c.to), c.metres, c.tolerance)
        << c.from.latitude << "," << c.from.longitude << " -> " << c.to.latitude << "," << c.to.longitude;
    EXPECT_NEAR(sdk::distanceBetween(c.to, c.from), c.metres, c.tolerance);
  }
}

TEST(CoordinateTest, ShortDistancesAreMetreAccurate) {
  // 500 m north of a point: the close-to-shop check compares whole metres.
  Coordinate shop{31.2304, 121.4737};
  // Inverts the metres in a degree of latitude: at some 111 km a degree, 500 m is about 0.0045
  // degrees.
  double degrees = 500.0 / (sdk::kEarthMeanRadius * M_PI / 180);
  EXPECT_NEAR(sdk::distanceBetween(shop, {shop.latitude + degrees, shop.longitude}), 500.0, 1e-6);
}

// Blanks around the numbers are accepted and the limits 90 and 180 are included. Trailing
// characters or a third number void the whole text. NaN needs its own case, since it compares
// false with both limits.
TEST(CoordinateTest, ParsesTheLocationOption) {
  struct Case {
    const char* text;
    std::optional<Coordinate> expected;
  } cases[] = {
      {"31.2304,121.4737", Coordinate{31.2304, 121.4737}},
      {" 31.2304 , 121.4737 ", Coordinate{31.2304, 121.4737}},
      {"-33.86,151.21", Coordinate{-33.86, 151.21}},
      {"90,180", Coordinate{90, 180}},
      {"0,0", Coordinate{0, 0}},
      {"91,0", std::nullopt},
      {"0,181", std::nullopt},
      {"31.2", std::nullopt},
      {"31.2,", std::nullopt},
      {",121.4", std::nullopt},
      {"31.2,121.4,5", std::nullopt},
      {"31.2x,121.4", std::nullopt},
      {"nan,0", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sdk::parseCoordinate(c.text), c.expected) << c.text;
  }
}

// An object may hold numbers or numeric strings. An array is latitude first, so {100, 0} fails on
// a latitude above 90. The text form belongs to parseCoordinate and is refused here.
TEST(CoordinateTest, ReadsCoordinatesFromJson) {
  EXPECT_EQ(sdk::coordinateFromJson(Json{{"latitude", 31.5}, {"longitude", "121.25"}}), (Coordinate{31.5, 121.25}));
  EXPECT_EQ(sdk::coordinateFromJson(Json::array({31.5, 121.25})), (Coordinate{31.5, 121.25}));
  EXPECT_EQ(sdk::coordinateFromJson(Json{{"latitude", 31.5}}), std::nullopt);
  EXPECT_EQ(sdk::coordinateFromJson(Json{{"latitude", "north"}, {"longitude", 1}}), std::nullopt);
  EXPECT_EQ(sdk::coordinateFromJson(Json::array({100, 0})), std::nullopt);
  EXPECT_EQ(sdk::coordinateFromJson(Json("31,121")), std::nullopt);
}

}  // namespace
