/*
 * Walks the template once from left to right and hands out the values in order through one index,
 * so "&" and number fields draw on the same sequence. A number field first turns its value into
 * number text, which FormatNumber then lays out by the field's pattern. Values left over at the
 * end of the template are ignored.
 */
#include "util/output_template.h"

#include "pc/language/number_text.h"
#include "util/text_routines.h"

namespace {

std::string NumberTextOf(const TemplateValue& value) {
  if (value.isText) return pc::NumberText(pc::NumericValue(value.text));
  if (value.singlePrecision) return pc::NumberText(pc::ToSingle(value.number));
  return pc::NumberText(value.number);
}

// Length of the number field that starts at index i, 0 when none starts there.
std::size_t NumberFieldLength(const std::string& tmpl, std::size_t i) {
  const std::size_t n = tmpl.size();
  std::size_t j = i;
  while (j < n && tmpl[j] == '#') ++j;
  // A "." belongs to the field only with a "#" behind it: "LATITUDE..:" stays text.
  if (j + 1 < n && tmpl[j] == '.' && tmpl[j + 1] == '#') {
    // "##.#" gives 4, but "##." gives 2, and its "." is then copied as text.
    ++j;
    while (j < n && tmpl[j] == '#') ++j;
  }
  return j - i;
}

}  // namespace

std::string FillTemplate(const std::string& tmpl, const std::vector<TemplateValue>& values) {
  std::string out;
  out.reserve(tmpl.size() + 16);
  std::size_t nextValue = 0;
  std::string field;
  for (std::size_t i = 0; i < tmpl.size();) {
    const char c = tmpl[i];
    if (c == '&') {
      if (nextValue < values.size()) {
        const TemplateValue& value = values[nextValue++];
        out += value.isText ? value.text : NumberTextOf(value);
      }
      ++i;
      continue;
    }
    const std::size_t length = (c == '#' || c == '.') ? NumberFieldLength(tmpl, i) : 0;
    if (length == 0) {
      out.push_back(c);
      ++i;
      continue;
    }
    if (nextValue < values.size()) {
      FormatNumber(NumberTextOf(values[nextValue++]), tmpl.substr(i, length), field);
      out += field;
    } else {
      // Blanks of the field's full width keep whatever follows in its column.
      out.append(length, ' ');
    }
    i += length;
  }
  return out;
}
