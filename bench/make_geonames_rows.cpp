// Rows shaped as GeoNames publishes its tables (allCountries.txt): 19
// tab-separated columns, UTF-8, no header, for timing mkplaces on lists of
// millions of places without keeping such a file anywhere. Names repeat as
// real ones do (many places share a name, some within one country), some
// carry accents, some are in Cyrillic with an ASCII name beside them, and
// about one row in six has other names, a few of them dozens.
//
//   make_geonames_rows ROWS > FILE
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::uint64_t state = 88172645463325252u;
std::uint64_t Next() {  // xorshift64: the same rows every run
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}
std::uint64_t Below(std::uint64_t n) { return Next() % n; }

const char* const kSyllables[] = {"ka", "ber", "lin", "mo", "sa", "dor", "vi", "an", "to", "ri",
                                  "ne", "gra", "stad", "burg", "ville", "ton", "ha", "el", "us", "po"};
const char* const kAccented[] = {"é", "ü", "ö", "ñ", "å", "ł", "ş", "ã"};
const char* const kCyrillic[] = {"ка", "бер", "лин", "мо", "са", "дор", "ви", "ан", "то", "ри"};
const char* const kLatinOfCyrillic[] = {"ka", "ber", "lin", "mo", "sa", "dor", "vi", "an", "to", "ri"};
const char* const kCountries[] = {"US", "RU", "DE", "FR", "CN", "IN", "BR", "MX", "IT", "ES", "PL", "GB",
                                  "SE", "NO", "UA", "TR", "IR", "ID", "JP", "CA", "AU", "AR", "CO", "PE"};

std::string LatinName(std::uint64_t seed, bool accent) {
  std::uint64_t saved = state;
  state = seed * 2654435761u + 1;
  std::string name;
  const int parts = 2 + int(Below(3));
  for (int i = 0; i < parts; ++i) name += kSyllables[Below(20)];
  name[0] = char(name[0] - 32);
  if (accent) name.insert(1 + Below(name.size() - 1), kAccented[Below(8)]);
  state = saved;
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_geonames_rows ROWS\n");
    return 2;
  }
  const long rows = std::atol(argv[1]);
  std::string line;
  for (long id = 1; id <= rows; ++id) {
    // A name out of a pool a tenth the size of the list: shared names are common.
    const std::uint64_t nameSeed = Below(std::uint64_t(rows / 10 + 1000));
    std::string name, ascii;
    const std::uint64_t kind = Below(100);
    if (kind < 6) {
      for (int i = 0, n = 2 + int(nameSeed % 3); i < n; ++i) {
        name += kCyrillic[(nameSeed / (i + 1)) % 10];
        ascii += kLatinOfCyrillic[(nameSeed / (i + 1)) % 10];
      }
      ascii[0] = char(ascii[0] - 32);
    } else {
      name = LatinName(nameSeed, kind < 25);
      ascii = LatinName(nameSeed, false);
    }
    std::string others;
    if (Below(6) == 0) {
      const int count = Below(50) == 0 ? 20 + int(Below(60)) : 1 + int(Below(5));
      for (int i = 0; i < count; ++i) {
        if (!others.empty()) others += ',';
        if (i % 4 == 3) {
          for (int k = 0; k < 3; ++k) others += kCyrillic[Below(10)];
        } else {
          others += LatinName(Next(), Below(3) == 0);
        }
      }
    }
    const char* country = kCountries[(nameSeed + Below(3)) % 24];
    char numbers[256];
    std::snprintf(numbers, sizeof numbers, "%.5f\t%.5f\tP\tPPL\t%s\t\t%02d\t\t\t\t%lu\t%s\t%d", -80 + Below(16000) / 100.0,
                  -180 + Below(36000) / 100.0, country, int(Below(40)), (unsigned long)Below(100000),
                  Below(4) == 0 ? std::to_string(Below(3000)).c_str() : "", int(Below(3000)) - 10);
    line = std::to_string(id) + '\t' + name + '\t' + ascii + '\t' + others + '\t' + numbers + "\tEurope/Berlin\t2023-01-01\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return 0;
}
