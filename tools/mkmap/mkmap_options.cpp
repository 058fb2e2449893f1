/*
 * Goes through the command line one argument at a time, stores what each option says in the
 * options structure and sets the operands aside. What the loop does not know itself is offered to
 * the reference point options, then to the vector options. A refused value does not return from
 * the loop: the reason stays with the reader and comes out of Finish. The checks that weigh
 * several arguments against each other wait until after the loop, since options may stand in any
 * order.
 */
#include "mkmap/mkmap_options.h"

#include "tool_arguments.h"

#include <cmath>
#include <vector>

#include "maps/picture_format.h"
#include "mkmap/mkmap_numbers.h"

namespace {

constexpr int kWidestPicture = kWidestMapBytes * 8;  // pixels

bool ParseBounds(const std::string& text, formats::LatLonBounds& bounds, std::string& error) {
  std::vector<double> numbers;
  if (!ParseDecimalList(text, numbers)) {
    error = "--bounds takes four decimal numbers WEST,SOUTH,EAST,NORTH in degrees";
    return false;
  }
  if (numbers.size() != 4) {
    error = "--bounds takes four decimal numbers WEST,SOUTH,EAST,NORTH in degrees";
    return false;
  }
  bounds = formats::LatLonBounds{numbers[0], numbers[1], numbers[2], numbers[3]};
  // A map across the 180 degree meridian has its west edge east of its east
  // edge (170 to -170): it ends 360 degrees further on, so that longitudes
  // grow across the picture as they do on any other map.
  bool acrossTheMeridian = bounds.west > bounds.east && bounds.west <= 180 && bounds.east >= -180;
  // 170,-20,-170,10 becomes west 170 and east 190, a map 20 degrees wide. 200,-20,100,10 is not
  // shifted, as its west lies beyond 180, and the next test refuses it.
  if (acrossTheMeridian) bounds.east += 360;
  // A shifted east edge is let past the limit of 360: west 180 and east 179 give 539, yet the map
  // is 359 degrees wide.
  if (!(bounds.west < bounds.east) || !(bounds.south < bounds.north) || bounds.south < -90 || bounds.north > 90 ||
      bounds.west < -360 || (!acrossTheMeridian && bounds.east > 360) || bounds.east - bounds.west > 360) {
    error = "--bounds needs SOUTH < NORTH within -90 to 90, and WEST < EAST, or WEST > EAST within -180 to 180 "
            "for a map across the 180 degree meridian";
    return false;
  }
  return true;
}

}  // namespace

bool ParseMkmapOptions(int argc, char** argv, MkmapOptions& options, std::string& error) {
  tool_arguments::ArgumentReader arguments(argc, argv);
  std::vector<std::string> names;
  // A value that is no good: the reader fails with its reason and stops.
  auto refuse = [&](const std::string& reason) { arguments.Fail(reason); };
  while (arguments.Next()) {
    if (arguments.Is("--invert")) {
      if (arguments.NoValue()) options.invert = true;
    } else if (arguments.Is("--keep-pixels")) {
      if (arguments.NoValue()) options.keepPixels = true;
    } else if (arguments.Is("--bounds")) {
      formats::LatLonBounds bounds;
      std::string reason;
      if (const auto text = arguments.Value()) {
        // Parsed into a local first, so that refused bounds leave the option unset.
        if (ParseBounds(*text, bounds, reason)) options.bounds = bounds;
        else refuse(reason);
      }
    } else if (arguments.Is("--max-width")) {
      double pixels = 0;
      if (const auto text = arguments.Value()) {
        // Read as a decimal number, so 1e3 is good for 1000, while 99.5 fails the comparison with
        // its floor. The range is tested before the conversion to int.
        if (!ParseDecimalNumber(*text, pixels) || pixels != std::floor(pixels) || pixels < 1 || pixels > kWidestPicture) {
          refuse("--max-width takes a number of pixels from 1 to " + std::to_string(kWidestPicture));
        } else {
          options.maxWidth = int(pixels);
        }
      }
    } else if (arguments.Is("--title")) {
      if (const auto text = arguments.Value()) {
        std::size_t first = text->find_first_not_of(' ');
        std::size_t last = text->find_last_not_of(' ');
        // For "  My map " first is 2 and last is 7, which gives the six characters between. A
        // title of blanks alone has no first character and becomes empty, as substr would throw at
        // npos.
        options.title = first == std::string::npos ? "" : text->substr(first, last - first + 1);
        // The calibration file reads its title up to the first comma.
        if (options.title.find(',') != std::string::npos) refuse("--title cannot hold a comma");
      }
    } else if (TakePointOption(arguments, options.points) || TakeVectorOption(arguments, options.vector)) {
      // Taken, or refused with the reason.
    } else if (arguments.IsOperand()) {
      names.push_back(arguments.Current());
    } else {
      arguments.Unknown();
    }
  }
  if (!arguments.Finish(error)) return false;
  if (names.size() != 2) {
    error = "needs the input picture and the output map file";
    return false;
  }
  // Comes after the loop because either option may be given first.
  if (options.points.given() && options.bounds) {
    error = "--point and --bounds both place the picture on the earth: give one of them";
    return false;
  }
  options.input = names[0];
  options.output = names[1];
  return true;
}
