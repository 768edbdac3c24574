/*
 * Reads and writes field values at the offsets a TableLayout gives, keeping the null bits in step.
 * Every writer places the field's bytes first and then sets or clears its null bit, so callers
 * never set nulls separately. Text writers zero the whole field before copying, so a shorter value
 * leaves no bytes from an earlier one. Wide text keeps the 8-bit character in the low byte of each
 * 16-bit slot.
 */
#include "engine/src/table/record_codec.h"

#include <algorithm>
#include <cstring>

#include "engine/src/crypto/cipher.h"
#include "engine/src/crypto/table_cipher.h"

namespace lark::engine {

void SetImageNull(const TableLayout& l, uint8_t* img, int f, bool null) {
  // Field f is bit f % 8 of byte f / 8; field 10, for example, is bit 2 of the byte at nullOffset
  // + 1.
  uint8_t& bits = img[l.nullOffset + f / 8];
  const uint8_t bit = uint8_t(1u << (f % 8));
  bits = null ? uint8_t(bits | bit) : uint8_t(bits & ~bit);
}

Bytes BlankRecordImage(const TableLayout& l) {
  Bytes b(l.recordSize, 0);
  // The bytes start zeroed, so setting every null bit gives the null-field rule: bit set, bytes
  // zero.
  for (size_t f = 0; f < l.fields.size(); ++f) b[l.nullOffset + f / 8] |= uint8_t(1u << (f % 8));
  return b;
}

void PutImageCheckText(const TableLayout& l, uint8_t* img) {
  PutLPText(img + l.checkOffset, kRecordCheckSpace, CheckText(img, l.fieldsSize));
}

std::string DecodeText(const TableLayout& l, const uint8_t* img, int f) {
  const FieldInfo& fi = l.fields[f];
  if (fi.type != FieldType::ftWideString) return std::string(DecodeNarrowText(l, img, f));
  if (FieldIsNull(l, img, f)) return {};
  std::string s;
  // The i + 1 bound skips a trailing odd byte; a zero character ends the text early.
  for (int i = 0; i + 1 < fi.dataSize; i += 2) {
    const uint16_t c = GetU16(img + fi.offset + i);
    if (!c) break;
    s += static_cast<char>(c < 256 ? c : '?');
  }
  return s;
}

std::string_view FieldBytes(const TableLayout& l, const uint8_t* img, int f) {
  const FieldInfo& fi = l.fields[f];
  return std::string_view(reinterpret_cast<const char*>(img + fi.offset), size_t(fi.dataSize));
}

void ClearFieldBytes(const TableLayout& l, uint8_t* img, int f) {
  const FieldInfo& fi = l.fields[f];
  std::memset(img + fi.offset, 0, size_t(fi.dataSize));
}

void EncodeNull(const TableLayout& l, uint8_t* img, int f) {
  SetImageNull(l, img, f, true);
  ClearFieldBytes(l, img, f);
}

void EncodeText(const TableLayout& l, uint8_t* img, int f, std::string_view v) {
  const FieldInfo& fi = l.fields[f];
  uint8_t* p = img + fi.offset;
  ClearFieldBytes(l, img, f);
  if (fi.type == FieldType::ftWideString) {
    const size_t n = std::min<size_t>(v.size(), size_t(fi.size) / 2);
    // The high byte of each slot stays zero from the clear above.
    for (size_t i = 0; i < n; ++i) p[2 * i] = static_cast<uint8_t>(v[i]);
    SetImageNull(l, img, f, v.empty());
    return;
  }
  std::memcpy(p, v.data(), std::min<size_t>(v.size(), size_t(fi.size)));
  // Nullness follows the bytes written, so text starting with a zero byte is stored as null.
  SetImageNull(l, img, f, strnlen(reinterpret_cast<const char*>(p), fi.dataSize) == 0);
}

bool EncodeInteger(const TableLayout& l, uint8_t* img, int f, int64_t v) {
  const FieldInfo& fi = l.fields[f];
  uint8_t* p = img + fi.offset;
  switch (fi.type) {
    case FieldType::ftSmallint:
    case FieldType::ftWord:
    // Only the low 16 bits are kept: 70000 is stored as 4464.
    case FieldType::ftBoolean: PutU16(p, static_cast<uint16_t>(v)); break;
    case FieldType::ftInteger:
    case FieldType::ftAutoInc:
    case FieldType::ftDate:
    case FieldType::ftTime: PutU32(p, static_cast<uint32_t>(v)); break;
    case FieldType::ftLargeint: PutI64(p, v); break;
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
    case FieldType::ftBCD:
    case FieldType::ftDateTime: PutF64(p, static_cast<double>(v)); break;
    default: return false;
  }
  SetImageNull(l, img, f, false);
  return true;
}

bool EncodeFloat(const TableLayout& l, uint8_t* img, int f, double v) {
  const FieldInfo& fi = l.fields[f];
  // On false, neither the bytes nor the null bit change.
  if (!IsDoubleType(fi.type)) return false;
  PutF64(img + fi.offset, v);
  SetImageNull(l, img, f, false);
  return true;
}

}  // namespace lark::engine
