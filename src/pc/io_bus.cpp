/*
 * Routes each port access to the device whose range holds the port; writes that find no device are
 * dropped.
 */
#include "pc/io_bus.h"

namespace pc {

void IoBus::Map(std::uint16_t first, std::uint16_t last, IoDevice* device) {
  ranges_[first] = Range{last, device};
}

void IoBus::Unmap(std::uint16_t first) { ranges_.erase(first); }

IoDevice* IoBus::Find(std::uint16_t port) const {
  // Only the nearest range starting at or below the port is tried, so ranges must not overlap.
  auto it = ranges_.upper_bound(port);
  if (it == ranges_.begin()) return nullptr;
  --it;
  return port <= it->second.last ? it->second.device : nullptr;
}

std::uint8_t IoBus::In(std::uint16_t port) {
  IoDevice* device = Find(port);
  return device ? device->In(port) : 0xFF;
}

void IoBus::Out(std::uint16_t port, std::uint8_t value) {
  if (IoDevice* device = Find(port)) device->Out(port, value);
}

}  // namespace pc
