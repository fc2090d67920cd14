// Fixed-format ASCII IGES files (version 5.3): the record layout shared by the
// curve and the surface writer.
//
// A file is built whole in memory and then written once, atomically: one S
// record, the G records, two D records per entity, the P records and one T
// record, each exactly 80 columns and a line feed. Because the P section is
// laid out before the D section is formatted, every D record carries its
// final P pointer and P line count; nothing is patched afterwards.
//
// Numbers never depend on the locale (std::to_chars only). The file is ASCII
// throughout: in Hollerith texts (the file name, the author, the
// organisation) every control character and every character outside ASCII
// (a UTF-8 sequence, or a byte that is not part of one) is written as one
// "_", and the count is that of the text as written. A text too long for one
// G record continues on the next, as IGES allows for strings.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "export/atomic_file.h"

namespace orvane {

// The IGES and airfoil export options, with the dialogs' defaults.
struct IgesExportOptions {
  std::string IgesAuthor;
  std::string IgesOrganization;
  std::string IgesUnitName = "MM";
  std::string IgesUnitFlag = "2";
  std::string IgesResolution = "0.001";  // as typed; checked by IgesResolutionText
  // Curve export only.
  double ChordLength = 1.0;
  bool XZPlane = false;  // false: the XY plane
  bool SplitSurface = false;
};

// A local calendar date and time, as a clock reading.
struct IgesDateTime {
  int Year = 2000;  // full year; the file holds its last two digits
  int Month = 1;
  int Day = 1;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
};

// The writers read the clock once per file through this; tests inject a fixed one.
using IgesClock = std::function<IgesDateTime()>;

// The system's local time now.
IgesDateTime IgesLocalNow();

// "yymmdd.hhnnss".
std::string IgesTimeStamp(const IgesDateTime& t);

// One real in the IGES form: "0.0##########E-0" with "D" for "E", "0." and "1."
// for exact zero (either sign) and one. Expects a finite value.
std::string IgesFloatToStr(double Value);

// The resolution text to write: the typed text without surrounding blanks and
// with "." as its separator when it reads as a finite number above 0 ("." or ","
// accepted); otherwise "0.001".
std::string IgesResolutionText(std::string_view Typed);

// nH followed by the text, each control character and each character outside
// ASCII replaced by "_"; n counts the characters written.
std::string IgesHollerith(std::string_view Text);

// Appends IgesFloatToStr(Value) to Out.
void AppendIgesReal(std::string& Out, double Value);

// The parameters of an entity, each with its delimiter, packed end to end in
// one text (one allocation for all, not one per parameter).
class IgesParams {
 public:
  IgesParams() = default;
  IgesParams(std::initializer_list<std::string> Items) {
    for (const std::string& item : Items) push_back(item);
  }
  void push_back(std::string_view Item) {
    text_.append(Item);
    ends_.push_back(text_.size());
  }
  // A real as IgesFloatToStr writes it, then Delimiter.
  void PushReal(double Value, char Delimiter) {
    AppendIgesReal(text_, Value);
    text_ += Delimiter;
    ends_.push_back(text_.size());
  }
  bool empty() const { return ends_.empty(); }
  std::size_t size() const { return ends_.size(); }
  std::size_t Begin(std::size_t k) const { return k == 0 ? 0 : ends_[k - 1]; }
  std::size_t End(std::size_t k) const { return ends_[k]; }
  std::string_view operator[](std::size_t k) const {
    return std::string_view(text_).substr(Begin(k), End(k) - Begin(k));
  }
  // All parameters, end to end.
  const std::string& Text() const { return text_; }
  // The last character of the last parameter (its delimiter).
  char& LastChar() { return text_.back(); }
  void Reserve(std::size_t Items, std::size_t Bytes) {
    ends_.reserve(Items);
    text_.reserve(Bytes);
  }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
};

// One entity: its type, the 16 columns 57-72 of its second D record, the
// leading text ("126,66,3,1,1,1,0,") and every further parameter with its
// delimiter ("," or, for the last, ";").
struct IgesEntity {
  int32_t Type = 0;
  std::string Label;  // padded or cut to 16 characters
  std::string Leading;
  IgesParams Params;
};

// What the global section needs besides the options.
struct IgesGlobalInfo {
  std::string FileName;        // the output path; only its last component is written
  double MaxCoordinate = 0.0;  // parameter 20, already rounded
  IgesDateTime Time;
};

// The 26 global parameters, each with its delimiter.
std::vector<std::string> IgesGlobalParameters(const IgesExportOptions& Options,
                                              const IgesGlobalInfo& Info);

// The whole file.
std::string FormatIgesFile(const std::vector<std::string>& GlobalParameters,
                           const std::vector<IgesEntity>& Entities);

// Collects an entity's real parameters and remembers whether any was not finite.
class IgesParamList {
 public:
  explicit IgesParamList(IgesEntity& entity) : entity_(entity) {}
  void AddReal(double Value);
  void AddText(std::string_view Text);  // a ready-made item, delimiter included
  // Turns the last item's "," into ";".
  void Close();
  bool finite() const { return finite_; }

 private:
  IgesEntity& entity_;
  bool finite_ = true;
};

}  // namespace orvane
