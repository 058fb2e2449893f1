#pragma once
#include <gdal_priv.h>

#include <utility>
#include <vector>

namespace formats {

// Datasets each over the one before it, from the file to what is read. A
// virtual dataset of GDAL's (a palette expanded, a warp, a scaling) reads its
// source's pixels only as its own are read, so every source stays open until
// the datasets over it are closed: the chain closes them newest first.
class DatasetChain {
 public:
  DatasetChain() = default;
  DatasetChain(DatasetChain&&) = default;
  DatasetChain& operator=(DatasetChain&& other) noexcept {
    Close();
    links_ = std::move(other.links_);
    return *this;
  }
  ~DatasetChain() { Close(); }

  void Add(GDALDatasetUniquePtr next) { links_.push_back(std::move(next)); }
  // The newest dataset, null when there is none.
  GDALDatasetH top() const { return links_.empty() ? nullptr : GDALDataset::ToHandle(links_.back().get()); }

  void Close() {
    while (!links_.empty()) links_.pop_back();
  }

 private:
  std::vector<GDALDatasetUniquePtr> links_;
};

}  // namespace formats
