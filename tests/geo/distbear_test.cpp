#include "geo/distbear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/peers.h"
#include "support/temp_folder.h"

namespace {

struct Result {
  double distance = -7.0;
  float bearing = -7.0f;
  std::int16_t status = -7;
};

Result Solve(float lat1, float lon1, float lat2, float lon2) {
  Result r;
  DistBear(lat1, lon1, lat2, lon2, r.distance, r.bearing, r.status);
  return r;
}

constexpr double kAntipodal = 20015.0867954485;  // km

struct Case {
  const char* what;
  float lat1, lon1, lat2, lon2;
  std::int16_t status;
  double distance;   // km; negative: only checked to be positive and below the antipodal distance
  double tolerance;  // km
  float bearing;     // degrees; -2: any value from 0 to 360
};

class DistBearTable : public ::testing::TestWithParam<Case> {};

TEST_P(DistBearTable, GivesStatusDistanceAndBearing) {
  const Case& c = GetParam();
  Result r = Solve(c.lat1, c.lon1, c.lat2, c.lon2);
  EXPECT_EQ(r.status, c.status) << c.what;
  if (c.distance >= 0.0) {
    EXPECT_NEAR(r.distance, c.distance, c.tolerance) << c.what;
  } else {
    EXPECT_GT(r.distance, 0.0) << c.what;
    EXPECT_LT(r.distance, kAntipodal) << c.what;
  }
  if (c.bearing == -2.0f) {
    EXPECT_GE(r.bearing, 0.0f) << c.what;
    EXPECT_LE(r.bearing, 360.0f) << c.what;
  } else {
    EXPECT_EQ(r.bearing, c.bearing) << c.what;  // exact: these come from fixed branches
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, DistBearTable,
    ::testing::Values(
        Case{"same point", 52.5f, 13.4f, 52.5f, 13.4f, 1, 0.0, 0.0, -1.0f},
        Case{"50 m apart count as the same", 0.0f, 0.0f, 0.00045f, 0.0f, 1, 0.0, 0.0, -1.0f},
        Case{"antipodes", 0.0f, 0.0f, 0.0f, 180.0f, 3, kAntipodal, 0.0, -1.0f},
        Case{"within 9 km of the antipodes", 0.0f, 0.0f, 0.0f, 179.95f, 3, kAntipodal, 0.0, -1.0f},
        Case{"from within 0.001 degree of the north pole", 89.9995f, 0.0f, 10.0f, 20.0f, 2, -1.0, 0.0, -1.0f},
        Case{"from within 0.001 degree of the south pole", -89.9995f, 0.0f, 10.0f, 20.0f, 2, -1.0, 0.0, -1.0f},
        Case{"0.002 degree from the pole has a bearing", 89.998f, 0.0f, 10.0f, 20.0f, 0, -1.0, 0.0, -2.0f},
        Case{"one degree north", 0.0f, 0.0f, 1.0f, 0.0f, 0, 111.19, 0.005, 0.0f},
        Case{"one degree south", 1.0f, 0.0f, 0.0f, 0.0f, 0, 111.19, 0.005, 180.0f},
        Case{"one degree east", 0.0f, 0.0f, 0.0f, 1.0f, 0, 111.19, 0.005, 90.0f},
        Case{"one degree west", 0.0f, 0.0f, 0.0f, -1.0f, 0, 111.19, 0.005, 270.0f},
        Case{"east across the 180 degree meridian", 0.0f, 179.0f, 0.0f, -179.0f, 0, 222.39, 0.005, 90.0f},
        Case{"west across the 180 degree meridian", 0.0f, -179.0f, 0.0f, 179.0f, 0, 222.39, 0.005, 270.0f},
        Case{"east from beyond 180 degrees", 0.0f, 539.0f, 0.0f, 180.0f, 0, 111.19, 0.005, 90.0f},
        Case{"west the long way written as east", 0.0f, 0.0f, 0.0f, 359.0f, 0, 111.19, 0.005, 270.0f}));

TEST(DistBear, NearAntipodalBoundIsTheSinglePrecisionValue) {
  // A central angle of 179.9 degrees has a cosine of -0.9999984769, above the
  // bound -0.9999989867 of the single-precision constant: a distance is computed.
  Result r = Solve(0.0f, 0.0f, 0.0f, 179.9f);
  EXPECT_EQ(r.status, 0);
  EXPECT_NEAR(r.distance, double(179.9f) * 3.1415926535 / 180.0 * 6371.0, 1e-3);
}

// --- against GeographicLib on the same sphere ---

struct Pair {
  float lat1, lon1, lat2, lon2;
};

// Runs GeodSolve's inverse problem on a sphere of 6371 km for every pair:
// azimuth at point 1 (degrees), distance (metres) per line.
bool SolveWithGeodSolve(const std::vector<Pair>& pairs, std::vector<double>& azimuths,
                        std::vector<double>& metres) {
  testing_support::TempFolder folder("geodsolve");
  std::filesystem::path input = folder.path() / "pairs.txt";
  std::filesystem::path output = folder.path() / "solved.txt";
  {
    std::ofstream out(input);
    out.precision(17);
    for (const Pair& p : pairs) {
      out << double(p.lat1) << ' ' << double(p.lon1) << ' ' << double(p.lat2) << ' ' << double(p.lon2) << '\n';
    }
  }
  std::string command = testing_support::FindOnPath("GeodSolve") + " -i -e 6371000 0 -p 9 < " + input.string() + " > " +
                        output.string();
  if (std::system(command.c_str()) != 0) return false;
  std::ifstream in(output);
  double azi1 = 0.0, azi2 = 0.0, s12 = 0.0;
  while (in >> azi1 >> azi2 >> s12) {
    azimuths.push_back(azi1);
    metres.push_back(s12);
  }
  return azimuths.size() == pairs.size();
}

double AngleApart(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

TEST(DistBearPeer, AgreesWithGeodSolveOnASphereOf6371Km) {
  REQUIRE_PEER("GeodSolve");
  std::mt19937 random(20261222);
  std::uniform_real_distribution<float> latitude(-90.0f, 90.0f);
  std::uniform_real_distribution<float> longitude(-180.0f, 180.0f);
  std::uniform_real_distribution<float> nearby(-0.05f, 0.05f);
  std::vector<Pair> pairs;
  for (int i = 0; i < 4000; ++i) {
    Pair p{latitude(random), longitude(random), latitude(random), longitude(random)};
    if (i % 4 == 0) {  // a quarter of the pairs a few kilometres apart
      p.lat2 = std::clamp(p.lat1 + nearby(random), -90.0f, 90.0f);
      p.lon2 = p.lon1 + nearby(random);
    }
    pairs.push_back(p);
  }
  std::vector<double> azimuths;
  std::vector<double> metres;
  ASSERT_TRUE(SolveWithGeodSolve(pairs, azimuths, metres));
  int compared = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const Pair& p = pairs[i];
    Result r = Solve(p.lat1, p.lon1, p.lat2, p.lon2);
    double km = metres[i] / 1000.0;
    if (r.status == 1) {  // closer than about 90 m
      EXPECT_LT(km, 0.1) << i;
      continue;
    }
    if (r.status == 3) {  // within about 9 km of the antipodes
      EXPECT_GT(km, kAntipodal - 10.0) << i;
      continue;
    }
    // In double precision, from the same single-precision points: a centimetre.
    EXPECT_NEAR(r.distance, km, 1e-5) << i;
    if (r.status == 2) {
      EXPECT_EQ(r.bearing, -1.0f) << i;
      continue;
    }
    ASSERT_EQ(r.status, 0) << i;
    double expected = azimuths[i] < 0.0 ? azimuths[i] + 360.0 : azimuths[i];
    // A bearing is single precision, and a cosine within 1e-10 of 1 snaps to
    // north or south (up to 0.0008 degree). The arc cosine's pi/2 of
    // 1.57079632675 puts every central angle 4.5e-11 rad off; over a short
    // distance that moves the cosine of a bearing near north or south by about
    // 4.5e-11 / D, and the bearing by up to the root of twice that.
    double central = km / 6371.0;  // radians
    double tolerance = 1e-3 + std::sqrt(2.0 * 4.5e-11 / central) * 180.0 / 3.141592653589793;
    EXPECT_LE(AngleApart(r.bearing, expected), tolerance) << i << ": " << p.lat1 << ' ' << p.lon1 << ' ' << p.lat2
                                                   << ' ' << p.lon2;
    ++compared;
  }
  EXPECT_GT(compared, 3900);
}

}  // namespace
