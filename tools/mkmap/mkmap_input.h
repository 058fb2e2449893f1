#pragma once
#include <string>
#include <vector>

#include "formats/control_point.h"
#include "formats/georeferenced_picture.h"
#include "formats/vector_map.h"
#include "mkmap/mkmap_options.h"

// What mkmap reads its picture from and how, from its options: a picture as
// it is, tied to the user's reference points, or vector data rendered first.
class MkmapInput {
 public:
  enum class Outcome { kReady, kBadUsage, kFailed };

  // Reads the reference points or renders the vector data; the reason in
  // `error` unless ready.
  Outcome Prepare(const MkmapOptions& options, std::string& error);

  // The picture to read (the rendering of vector data lives in GDAL's memory).
  const std::string& picturePath() const { return picturePath_; }
  const formats::PictureRequest& request() const { return request_; }
  // For the user: what was drawn of vector data (""), and the residuals of
  // the reference points once the picture opened (""), or false with why
  // the points cannot be fitted.
  const std::string& drawn() const { return drawn_; }
  bool ResidualReport(std::string& report, std::string& error) const;

 private:
  std::string picturePath_;
  formats::PictureRequest request_;
  formats::VectorMap vectorMap_;
  std::string drawn_;
};
