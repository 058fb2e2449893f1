#pragma once
#include <cstdint>
#include <string>

namespace host {

// Receivers sold today combine several satellite systems and name their
// position sentences after the combination ($GNRMC, $GNGGA) or another system
// ($GLRMC, $GAGGA, $BDRMC ...), which a program that knows only $GPRMC and
// $GPGGA passes over. So on the live back ends the talker of every RMC and GGA
// sentence from GN, GL, GA, GB, BD or GQ becomes GP on its way from the far end
// to the UART, unless TERRIX_TALKER=off asks for the receiver's bytes as sent. The checksum is changed by exactly what the two letters change,
// so a sentence that was whole stays whole and a damaged one stays damaged.
// Other sentences and bytes pass untouched. Sentences may come split over any
// number of reads: the few bytes that cannot be judged yet are held back until
// the next read.
class TalkerAdapter {
 public:
  // Off: every byte passes as it came.
  TalkerAdapter() = default;
  // As the setting TERRIX_TALKER gives it: on unless it is "off"; empty or GP
  // (the talker it writes) is on, another value gets a notice on standard
  // error and leaves it on. Off, it still looks out for the first RMC or GGA
  // sentence of another talker, which gets one line on standard error naming
  // TERRIX_TALKER: "RECEIVING..." without a fix is otherwise all the user sees.
  static TalkerAdapter ForSetting(const std::string& setting);

  void Enable(bool on) { enabled_ = on; }
  // Off: tells on standard error of the first sentence it would have rewritten.
  void WarnWhenOff(bool warn) { warnWhenOff_ = warn; }
  bool enabled() const { return enabled_; }

  // Rewrites the bytes of one read in place.
  void Adapt(std::string& bytes);

 private:
  enum class State { Outside, Address, Body, Checksum };
  void Take(char byte, std::string& out);
  void Release(std::string& out);

  bool enabled_ = false;
  bool warnWhenOff_ = false;
  State state_ = State::Outside;
  std::string held_;            // "$" and the address so far, or "*" and checksum digits
  std::uint8_t difference_ = 0;  // what the new talker changes in the checksum
};

}  // namespace host
