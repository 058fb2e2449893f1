#pragma once
#include <string>
#include <utility>
#include <vector>

// One value for FillTemplate: a number (with the precision whose number text it
// takes) or a text.
struct TemplateValue {
  TemplateValue(float value) : number(value), singlePrecision(true) {}
  TemplateValue(double value) : number(value), singlePrecision(false) {}
  TemplateValue(int value) : number(value), singlePrecision(false) {}
  TemplateValue(long value) : number(static_cast<double>(value)), singlePrecision(false) {}
  TemplateValue(const char* value) : isText(true), text(value) {}
  TemplateValue(std::string value) : isText(true), text(std::move(value)) {}

  bool isText = false;
  double number = 0.0;
  bool singlePrecision = false;
  std::string text;
};

// Fills an output template from left to right. A run of "#" (optionally with a
// "." and more "#", or starting with "." before a "#") is one number field: the
// number right-aligned in it, rounded to its decimals, "%" in its leftmost
// position when it does not fit. "&" takes one whole text. Every other character
// is copied. A missing value leaves a number field blank and writes nothing for
// "&"; a text given to a number field shows its numeric value, a number given to
// "&" its number text.
std::string FillTemplate(const std::string& tmpl, const std::vector<TemplateValue>& values);
