// The floor of a start-up: a C++ program that only prints its version, linked
// as terrix is (the C++ library loaded), and ends.
#include <iostream>

int main() {
  std::cout << "terrix 1.0\n";
  return 0;
}
