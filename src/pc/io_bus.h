#pragma once
#include <cstdint>
#include <map>

namespace pc {

// A device that answers in/out instructions on a range of ports.
class IoDevice {
 public:
  virtual ~IoDevice() = default;
  virtual std::uint8_t In(std::uint16_t port) = 0;
  virtual void Out(std::uint16_t port, std::uint8_t value) = 0;
};

// Dispatches port accesses to the device mapped there; unmapped ports read 0xFF,
// as an empty ISA bus floats high.
class IoBus {
 public:
  void Map(std::uint16_t first, std::uint16_t last, IoDevice* device);
  void Unmap(std::uint16_t first);
  std::uint8_t In(std::uint16_t port);
  void Out(std::uint16_t port, std::uint8_t value);

 private:
  struct Range {
    std::uint16_t last;
    IoDevice* device;
  };
  IoDevice* Find(std::uint16_t port) const;
  std::map<std::uint16_t, Range> ranges_;  // keyed by first port
};

}  // namespace pc
