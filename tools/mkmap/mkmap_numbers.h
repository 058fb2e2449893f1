#pragma once
#include <string>
#include <vector>

// A decimal number, as a user types degrees and pixels: an optional sign,
// digits with an optional point, an optional exponent. Hexadecimal ("0x10"),
// blanks, "inf" and "nan" are no numbers here.
bool ParseDecimalNumber(const std::string& text, double& value);

// Decimal numbers separated by commas ("8,53.5,15,58"); false unless every
// field is one. Blanks around a number are allowed only when asked for, as
// files of numbers have them and an option's value does not.
bool ParseDecimalList(const std::string& text, std::vector<double>& numbers, bool blanksAllowed = false);
