#include "place_texts.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

#include <memory>

#include "host/charset/cp437.h"
#include "places/place_records.h"
#include "util/text_routines.h"

namespace {

// Latin letters for any script, then plain ASCII for the accents the PC set
// may lack (ICU's Any-Latin and Latin-ASCII): the PC text keeps what it can show, and the rest is spelt so that
// a plain word typed on the PC's keyboard finds it.
icu::Transliterator* LatinSpeller() {
  static std::unique_ptr<icu::Transliterator> speller = [] {
    // Cyrillic as the BGN spells Russian names (Myachkovo, where Any-Latin's
    // scholarly Mâčkovo would lose its letters to plain ASCII); Latin-ASCII
    // knows no plain spelling for the schwa (Azerbaijani Lənkəran), the half
    // rings of Arabic transliterations (ʿ, ʾ) and an acute accent written
    // alone for an apostrophe (O´Higgins). The NFC first keeps the
    // Cyrillic filter from becoming a filter of the whole.
    const char rules[] =
        ":: NFC; :: [:Cyrillic:] Russian-Latin/BGN; :: Any-Latin; :: Latin-ASCII;"
        "[\\u0259 \\u01DD] > e; [\\u018F \\u018E] > E; [\\u00B4 \\u02BE \\u02BF] > \\';";
    UErrorCode status = U_ZERO_ERROR;
    UParseError where;
    std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createFromRules(
        "TerrixLatin", icu::UnicodeString::fromUTF8(rules), UTRANS_FORWARD, where, status));
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  return speller.get();
}

std::string LatinSpelling(const std::u32string& run) {
  icu::Transliterator* speller = LatinSpeller();
  if (speller == nullptr) return std::string();
  icu::UnicodeString text = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(run.data()), int32_t(run.size()));
  speller->transliterate(text);
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

int PcCodeOf(char32_t codePoint) { return codePoint == 0xFFFD ? -1 : host::UnicodeToPcChar(codePoint); }

bool IsCombiningMark(char32_t codePoint) {
  const int8_t type = u_charType(UChar32(codePoint));
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

// Letters and their accents composed where Unicode has one character for
// both (e and U+0301 as é), so that the PC's é is found for either spelling.
std::string Composed(const std::string& utf8) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return utf8;
  icu::UnicodeString composed = nfc->normalize(icu::UnicodeString::fromUTF8(utf8), status);
  if (U_FAILURE(status)) return utf8;
  std::string result;
  composed.toUTF8String(result);
  return result;
}

}  // namespace

namespace {

// The PC characters of a UTF-8 text, every run the PC set lacks spelt in
// Latin letters; in a record's field a double quote and the control
// characters are replaced, in a search word they stay as typed.
std::string PcSpelling(const std::string& utf8, bool field, PlaceSpelling& spelling) {
  std::string text;
  std::u32string run;  // characters the PC set lacks, spelt together for their context
  auto spellRun = [&] {
    if (run.empty()) return;
    const std::string latin = LatinSpelling(run);
    const auto* p = reinterpret_cast<const unsigned char*>(latin.data());
    const auto* end = p + latin.size();
    std::string spelt;
    while (p < end) {
      const auto* start = p;
      const char32_t latinPoint = host::NextUtf8(p, end);
      const int code = PcCodeOf(latinPoint);
      if (code >= 0 && FitsPlaceText(static_cast<unsigned char>(code))) {
        spelt.push_back(char(code));
      } else if (latinPoint >= 128) {
        // The transliteration hands back what it cannot spell as it was.
        spelling.unspelt.append(reinterpret_cast<const char*>(start), std::size_t(p - start));
      }
    }
    spelling.respelt = true;
    text += spelt;
    run.clear();
  };
  const std::string composed = Composed(utf8);
  const auto* p = reinterpret_cast<const unsigned char*>(composed.data());
  const auto* end = p + composed.size();
  while (p < end) {
    char32_t codePoint = host::NextUtf8(p, end);
    int code = PcCodeOf(codePoint);
    if (run.empty() && IsCombiningMark(codePoint)) {
      // An accent left over on a letter the PC has: the plain letter is its spelling.
      spelling.respelt = true;
      continue;
    }
    if (code >= 0 && (!field || FitsPlaceText(static_cast<unsigned char>(code)))) {
      spellRun();
      text.push_back(char(code));
      continue;
    }
    if (codePoint == U'"' || codePoint < 32 || codePoint == 127) {
      spellRun();
      text.push_back(PlaceTextStandIn(static_cast<unsigned char>(codePoint)));
      spelling.marked = true;
      continue;
    }
    run.push_back(codePoint);
  }
  spellRun();
  return text;
}

}  // namespace

PlaceSpelling SpellSearchWord(const std::string& utf8) {
  PlaceSpelling spelling;
  spelling.text = PcSpelling(utf8, false, spelling);
  return spelling;
}

PlaceSpelling SpellPlaceText(const std::string& utf8, std::size_t longest) {
  PlaceSpelling spelling;
  spelling.text = CutPlaceText(TrimBlanks(PcSpelling(utf8, true, spelling)), longest, spelling.cut);
  return spelling;
}

std::string CutPlaceText(std::string text, std::size_t longest, bool& cut) {
  if (text.size() > longest) {
    text.resize(longest);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    cut = true;
  }
  return text;
}

bool HasNonLatinLetters(const std::string& utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    char32_t codePoint = host::NextUtf8(p, end);
    if (!u_isalpha(UChar32(codePoint))) continue;
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(UChar32(codePoint), &status);
    if (U_SUCCESS(status) && script != USCRIPT_LATIN && script != USCRIPT_COMMON && script != USCRIPT_INHERITED) return true;
  }
  return false;
}
