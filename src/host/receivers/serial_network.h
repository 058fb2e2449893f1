#pragma once
#include <string>

#include "host/receivers/stream_back_end.h"

namespace host {

// A TCP client of a stream of NMEA sentences: whatever the server sends is
// what the receiver would have sent down the cable.
class TcpConnector : public StreamConnector {
 public:
  TcpConnector(std::string host, std::string port) : host_(std::move(host)), port_(std::move(port)) {}
  std::string Describe() const override { return "tcp:" + host_ + ":" + port_; }
  int Open(std::string& error, int stopFd) override;
  // Without SIGPIPE when the server has gone.
  bool Write(int fd, std::uint8_t byte) override;

 protected:
  std::string host_;
  std::string port_;
};

// A client of gpsd: asks for its NMEA output and passes on only the NMEA
// lines, leaving out gpsd's own JSON reports.
class GpsdConnector : public TcpConnector {
 public:
  static constexpr const char* kDefaultPort = "2947";
  static constexpr const char* kWatchCommand = "?WATCH={\"enable\":true,\"nmea\":true};\n";

  using TcpConnector::TcpConnector;
  std::string Describe() const override { return "gpsd:" + host_ + ":" + port_; }
  void Opened(int fd) override;
  void Filter(const char* bytes, std::size_t count, std::string& passed) override;
  void Closed() override { line_.clear(); }

 private:
  std::string line_;  // the line being received
};

// Splits "HOST:PORT" (or "[V6ADDRESS]:PORT"); a missing port gives
// defaultPort, or false when there is none.
bool SplitHostPort(const std::string& text, const char* defaultPort, std::string& host, std::string& port);

}  // namespace host
