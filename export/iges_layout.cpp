// IGES record layout; see iges_layout.h.
#include "export/iges_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "export/utf8.h"

namespace orvane {

namespace {

constexpr std::size_t kGlobalField = 72;
constexpr std::size_t kParamField = 64;
constexpr const char* kFallbackResolution = "0.001";

std::string RightJustified(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text);
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string RightJustified(long long value, std::size_t width) {
  return RightJustified(std::to_string(value), width);
}

std::string TwoDigits(int value) {
  const int v = ((value % 100) + 100) % 100;
  return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

// Appends one record: the data columns padded to 72, the section letter and
// the sequence number.
void AppendRecord(std::string& out, std::string_view data, char section, long long sequence) {
  std::string record(data);
  record.resize(kGlobalField, ' ');
  record += section;
  record += RightJustified(sequence, 7);
  out += record;
  out += '\n';
}

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

// A decimal number as the dialogs accept it: optional sign, digits with at
// most one "." or ",", optional exponent. Returns the text with "." as the
// separator and an upper-case "E", or an empty text when it does not read.
std::string NormaliseNumberText(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) out += s[i++];
  bool digits = false;
  bool separator = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      out += c;
    } else if ((c == '.' || c == ',') && !separator) {
      separator = true;
      out += '.';
    } else {
      break;
    }
  }
  if (!digits) return {};
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    out += 'E';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) out += s[i++];
    bool expDigits = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      expDigits = true;
      out += s[i];
    }
    if (!expDigits) return {};
  }
  if (i != s.size()) return {};
  return out;
}

}  // namespace

IgesDateTime IgesLocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return IgesDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string IgesTimeStamp(const IgesDateTime& t) {
  return TwoDigits(t.Year) + TwoDigits(t.Month) + TwoDigits(t.Day) + "." + TwoDigits(t.Hour) +
         TwoDigits(t.Minute) + TwoDigits(t.Second);
}

namespace {

// The form of IgesFloatToStr for values that are not finite, which the
// writers never pass: the text is kept as it always was.
std::string NonFiniteIgesText(double Value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::scientific, 11);
  const std::string s(buf, r.ptr);
  const std::size_t e = s.find('e');
  std::string mantissa = s.substr(0, e);
  std::string exponent = s.substr(e + 1);
  const bool negative = exponent[0] == '-';
  exponent.erase(0, 1);
  while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
  return mantissa + "D" + (negative ? "-" : "") + exponent;
}

}  // namespace

void AppendIgesReal(std::string& Out, double Value) {
  // Both zeros: the sign of a negative zero carries no information for a
  // reader and "-0." only confuses some.
  if (Value == 0.0) {
    Out += "0.";
    return;
  }
  if (!std::isfinite(Value)) {
    Out += NonFiniteIgesText(Value);
    return;
  }
  // One digit before the point and eleven after: twelve significant digits,
  // rounded to nearest from the exact binary value. A value that rounds up to
  // the next power of ten comes back normalised ("1.00000000000e+01").
  char buf[48];
  const auto r = std::to_chars(buf, buf + 32, Value, std::chars_format::scientific, 11);
  const char* e = buf;
  while (*e != 'e') ++e;
  // Trailing zeros of the mantissa go, but one digit stays after the point.
  const char* mantissaEnd = e;
  while (mantissaEnd - buf > 2 && mantissaEnd[-1] == '0' && mantissaEnd[-2] != '.') --mantissaEnd;
  const bool negative = e[1] == '-';
  const char* digits = e + 2;
  while (r.ptr - digits > 1 && *digits == '0') ++digits;
  if (mantissaEnd - buf == 3 && buf[0] == '1' && buf[2] == '0' && !negative &&
      r.ptr - digits == 1 && *digits == '0') {
    Out += "1.";
    return;
  }
  char text[48];
  char* t = std::copy(static_cast<const char*>(buf), mantissaEnd, text);
  *t++ = 'D';
  if (negative) *t++ = '-';
  t = std::copy(digits, static_cast<const char*>(r.ptr), t);
  Out.append(text, t);
}

std::string IgesFloatToStr(double Value) {
  std::string out;
  AppendIgesReal(out, Value);
  return out;
}

std::string IgesResolutionText(std::string_view Typed) {
  std::size_t first = 0;
  std::size_t last = Typed.size();
  while (first < last && IsBlankOrControl(Typed[first])) ++first;
  while (last > first && IsBlankOrControl(Typed[last - 1])) --last;
  const std::string text = NormaliseNumberText(Typed.substr(first, last - first));
  if (text.empty()) return kFallbackResolution;
  double value = 0.0;
  const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
  const auto r = std::from_chars(begin, text.data() + text.size(), value);
  // Out of range (overflow to infinity, underflow to zero) is refused too: a
  // resolution must be a positive finite length.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value) ||
      !(value > 0.0)) {
    return kFallbackResolution;
  }
  return text;
}

std::string IgesHollerith(std::string_view Text) {
  // A character outside printable ASCII, whatever its bytes, becomes one "_".
  std::string ascii;
  ascii.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size();) {
    const auto u = static_cast<unsigned char>(Text[i]);
    if (u >= 0x20 && u < 0x7F) {
      ascii += Text[i++];
    } else {
      DecodeUtf8(Text, i);
      ascii += '_';
    }
  }
  return std::to_string(ascii.size()) + "H" + ascii;
}

std::vector<std::string> IgesGlobalParameters(const IgesExportOptions& Options,
                                              const IgesGlobalInfo& Info) {
  const std::filesystem::path path(Info.FileName);
  const std::string product = IgesHollerith(path.stem().string());
  const std::string stamp = "13H" + IgesTimeStamp(Info.Time);
  const std::vector<std::string> values = {
      "1H,",
      "1H;",
      product,
      IgesHollerith(path.filename().string()),
      IgesHollerith("orvane"),
      IgesHollerith("1.0.0"),
      "32",
      "38",
      "6",
      "308",
      "15",
      product,
      "1.0",
      Options.IgesUnitFlag,
      IgesHollerith(Options.IgesUnitName),
      "8",
      "0.016",
      stamp,
      IgesResolutionText(Options.IgesResolution),
      IgesFloatToStr(Info.MaxCoordinate),
      IgesHollerith(Options.IgesAuthor),
      IgesHollerith(Options.IgesOrganization),
      "11",
      "0",
      stamp,
      "",
  };
  std::vector<std::string> out;
  out.reserve(values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    out.push_back(values[k] + (k + 1 == values.size() ? ";" : ","));
  }
  return out;
}

namespace {

// Appends value right-justified in width columns (wider when it needs more).
void AppendRightJustified(std::string& out, long long value, std::size_t width) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  const std::size_t size = static_cast<std::size_t>(r.ptr - buf);
  if (size < width) out.append(width - size, ' ');
  out.append(buf, r.ptr);
}

// Packs an entity's parameters into P records: the leading text, then each
// parameter on the current record while the data stays within 64 columns.
// Record(pieces) receives the data of each record as up to two pieces
// (the leading text and a run of whole parameters).
template <typename Fn>
void PackParameters(const IgesEntity& entity, Fn&& Record) {
  const IgesParams& params = entity.Params;
  const std::string& text = params.Text();
  // The current record: the leading text while lead is true, then the
  // parameters [from, to).
  bool lead = true;
  std::size_t size = entity.Leading.size();
  std::size_t from = 0;
  std::size_t to = 0;
  auto current = [&](std::string_view& head, std::string_view& tail) {
    head = lead ? std::string_view(entity.Leading) : std::string_view();
    tail = std::string_view(text).substr(params.Begin(from), params.Begin(to) - params.Begin(from));
  };
  std::string_view head, tail;
  for (std::size_t k = 0; k < params.size(); ++k) {
    const std::size_t length = params.End(k) - params.Begin(k);
    if (size + length > kParamField) {
      current(head, tail);
      Record(head, tail);
      lead = false;
      from = k;
      size = 0;
    }
    to = k + 1;
    size += length;
  }
  if (size > 0) {
    current(head, tail);
    Record(head, tail);
  }
}

// Appends one P record: the data cut or padded to 64 columns, the D pointer
// field, the section letter and the sequence number.
void AppendParameterRecord(std::string& out, std::string_view head, std::string_view tail,
                           std::string_view deField, long long sequence) {
  const std::size_t start = out.size();
  const std::size_t headSize = std::min(head.size(), kParamField);
  out.append(head.substr(0, headSize));
  out.append(tail.substr(0, kParamField - headSize));
  out.append(kParamField - (out.size() - start), ' ');
  out.append(deField);
  out.resize(start + kGlobalField, ' ');
  out += 'P';
  AppendRightJustified(out, sequence, 7);
  out += '\n';
}

}  // namespace

std::string FormatIgesFile(const std::vector<std::string>& GlobalParameters,
                           const std::vector<IgesEntity>& Entities) {
  std::string out;
  AppendRecord(out, "", 'S', 1);

  long long g = 0;
  std::string line;
  for (const std::string& p : GlobalParameters) {
    if (line.size() + p.size() <= kGlobalField) {
      line += p;
      continue;
    }
    if (!line.empty()) AppendRecord(out, line, 'G', ++g);
    line.clear();
    // A parameter is never split, except a text longer than a whole record:
    // it starts on a record of its own and continues on the next ones, which
    // readers join column 72 to column 1.
    std::string_view rest(p);
    while (rest.size() > kGlobalField) {
      AppendRecord(out, rest.substr(0, kGlobalField), 'G', ++g);
      rest.remove_prefix(kGlobalField);
    }
    line = rest;
  }
  if (!line.empty()) AppendRecord(out, line, 'G', ++g);

  // The P records are counted first, so the D records get their pointers and
  // counts and the whole file is written in its order.
  long long p = 0;
  std::vector<long long> firstP(Entities.size());
  std::vector<long long> countP(Entities.size());
  for (std::size_t k = 0; k < Entities.size(); ++k) {
    firstP[k] = p + 1;
    PackParameters(Entities[k], [&p](std::string_view, std::string_view) { ++p; });
    countP[k] = p - firstP[k] + 1;
  }
  out.reserve(out.size() + static_cast<std::size_t>(2 * Entities.size() + p + 1) * 81);

  long long d = 0;
  for (std::size_t k = 0; k < Entities.size(); ++k) {
    const IgesEntity& entity = Entities[k];
    const std::string type = RightJustified(entity.Type, 8);
    AppendRecord(out,
                 type + RightJustified(firstP[k], 8) + RightJustified("0", 8) +
                     RightJustified("1", 8) + RightJustified("0", 8) + RightJustified("0", 8) +
                     RightJustified("0", 8) + RightJustified("0", 8) + "00000001",
                 'D', ++d);
    std::string label = entity.Label;
    label.resize(16, ' ');
    AppendRecord(out,
                 type + RightJustified("2", 8) + RightJustified("0", 8) +
                     RightJustified(countP[k], 8) + RightJustified("0", 8) +
                     RightJustified("0", 8) + RightJustified("0", 8) + label,
                 'D', ++d);
  }

  p = 0;
  for (std::size_t k = 0; k < Entities.size(); ++k) {
    const std::string deField = RightJustified(static_cast<long long>(2 * k + 1), 8);
    PackParameters(Entities[k], [&](std::string_view head, std::string_view tail) {
      AppendParameterRecord(out, head, tail, deField, ++p);
    });
  }

  std::string t =
      "S      1G" + RightJustified(g, 7) + "D" + RightJustified(d, 7) + "P" + RightJustified(p, 7);
  AppendRecord(out, t, 'T', 1);
  return out;
}

void IgesParamList::AddReal(double Value) {
  if (!std::isfinite(Value)) {
    finite_ = false;
    Value = 0.0;
  }
  entity_.Params.PushReal(Value, ',');
}

void IgesParamList::AddText(std::string_view Text) { entity_.Params.push_back(Text); }

void IgesParamList::Close() {
  IgesParams& params = entity_.Params;
  if (!params.empty() && params.End(params.size() - 1) > params.Begin(params.size() - 1) &&
      params.LastChar() == ',') {
    params.LastChar() = ';';
  }
}

}  // namespace orvane
