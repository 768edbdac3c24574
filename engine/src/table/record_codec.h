// Field values in a record image: the one place that knows how each field
// type is stored in a record's bytes, together with the null bits, the row
// identifier and the check text (TableLayout gives where each one sits).
// The dataset writes values through it and the table reads them back.
//
//   ftString                 8-bit text, zero-terminated, declared size + 1 bytes
//   ftWideString             16-bit characters (low byte the 8-bit character),
//                            zero-terminated, declared size + 2 bytes
//   ftSmallint, ftBoolean    16-bit signed; ftWord 16-bit unsigned
//   ftInteger, ftAutoInc     32-bit signed
//   ftDate, ftTime           32-bit signed (day number, milliseconds) in 8 bytes
//   ftLargeint               64-bit signed
//   ftFloat, ftCurrency, ftBCD, ftDateTime   64-bit double
//   ftBytes, ftVarBytes      raw bytes; memo and BLOB fields keep no bytes here
//
// Numbers are little-endian. A null field has its bit set and its bytes zero.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/src/table/table_format.h"

namespace lark::engine {

// Null bits: one per field, least significant first, from nullOffset.
inline bool FieldIsNull(const TableLayout& l, const uint8_t* img, int f) {
  return (img[l.nullOffset + f / 8] >> (f % 8)) & 1;
}
void SetImageNull(const TableLayout& l, uint8_t* img, int f, bool null);
// A blank record image with every field null.
Bytes BlankRecordImage(const TableLayout& l);

inline uint32_t ImageRowId(const TableLayout& l, const uint8_t* img) { return GetU32(img + l.idOffset); }
inline void PutImageRowId(const TableLayout& l, uint8_t* img, uint32_t rowId) { PutU32(img + l.idOffset, rowId); }
// Writes the check text of the field bytes (tables with a password).
void PutImageCheckText(const TableLayout& l, uint8_t* img);

inline bool IsDoubleType(FieldType t) {
  return t == FieldType::ftFloat || t == FieldType::ftCurrency || t == FieldType::ftBCD ||
         t == FieldType::ftDateTime;
}

// Readers (inline: key comparisons run through them); a null field reads as
// empty or 0.
// ftString: the characters before the first zero, in place.
inline std::string_view DecodeNarrowText(const TableLayout& l, const uint8_t* img, int f) {
  if (FieldIsNull(l, img, f)) return {};
  const FieldInfo& fi = l.fields[f];
  const char* p = reinterpret_cast<const char*>(img + fi.offset);
  return std::string_view(p, strnlen(p, fi.dataSize));
}

// ftString and ftWideString (a character above 255 reads as '?').
std::string DecodeText(const TableLayout& l, const uint8_t* img, int f);
// Integer types, ftDate and ftTime; doubles cut to an integer; 0 for others.
inline int64_t DecodeInteger(const TableLayout& l, const uint8_t* img, int f) {
  if (FieldIsNull(l, img, f)) return 0;
  const FieldInfo& fi = l.fields[f];
  const uint8_t* p = img + fi.offset;
  switch (fi.type) {
    case FieldType::ftSmallint:
    case FieldType::ftBoolean: return GetI16(p);
    case FieldType::ftWord: return GetU16(p);
    case FieldType::ftInteger:
    case FieldType::ftAutoInc:
    case FieldType::ftDate:
    case FieldType::ftTime: return GetI32(p);
    case FieldType::ftLargeint: return GetI64(p);
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
    case FieldType::ftBCD:
    case FieldType::ftDateTime: return static_cast<int64_t>(GetF64(p));
    default: return 0;
  }
}

// Double types; others as DecodeInteger.
inline double DecodeFloat(const TableLayout& l, const uint8_t* img, int f) {
  if (FieldIsNull(l, img, f)) return 0;
  const FieldInfo& fi = l.fields[f];
  if (IsDoubleType(fi.type)) return GetF64(img + fi.offset);
  return static_cast<double>(DecodeInteger(l, img, f));
}

// The field's bytes as they are (byte fields).
std::string_view FieldBytes(const TableLayout& l, const uint8_t* img, int f);

// Writers.
// Zeroes the field's bytes, leaving its null bit.
void ClearFieldBytes(const TableLayout& l, uint8_t* img, int f);
// Null, bytes zeroed.
void EncodeNull(const TableLayout& l, uint8_t* img, int f);
// Text fields: the text cut to the declared size. An ftString is null when no
// character precedes the first zero, an ftWideString when `v` is empty.
void EncodeText(const TableLayout& l, uint8_t* img, int f, std::string_view v);
// Integer types, ftDate, ftTime and (converted) double types; marks the field
// not null. False, with nothing written, for other types.
bool EncodeInteger(const TableLayout& l, uint8_t* img, int f, int64_t v);
// Double types; marks the field not null. False, with nothing written, for others.
bool EncodeFloat(const TableLayout& l, uint8_t* img, int f, double v);

// A record image as a key side of the index order (see CompareKeySides).
class ImageKey {
 public:
  ImageKey(const TableLayout& l, const uint8_t* img) : l_(l), img_(img) {}
  FieldType Type(int f) const { return f < 0 ? FieldType::ftAutoInc : l_.fields[f].type; }
  bool IsNull(int f) const { return f >= 0 && FieldIsNull(l_, img_, f); }
  // Memo fields, whose values are elsewhere, compare as empty texts.
  std::string_view Text(int f) const {
    const FieldType t = l_.fields[f].type;
    if (t == FieldType::ftString) return DecodeNarrowText(l_, img_, f);
    if (t == FieldType::ftWideString) return wide_ = DecodeText(l_, img_, f);
    return {};
  }
  int64_t Integer(int f) const { return f < 0 ? int64_t{ImageRowId(l_, img_)} : DecodeInteger(l_, img_, f); }
  double Real(int f) const { return DecodeFloat(l_, img_, f); }
  bool Boolean(int f) const { return DecodeInteger(l_, img_, f) != 0; }

 private:
  const TableLayout& l_;
  const uint8_t* img_;
  mutable std::string wide_;
};

}  // namespace lark::engine
