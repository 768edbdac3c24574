// Field values in record images: the stored bytes of each field type, null
// bits, and what reads back.
#include "engine/src/table/record_codec.h"

#include <gtest/gtest.h>

#include <functional>

namespace table_record_codec_test {

using namespace lark::engine;

namespace {

// Builds a layout whose field under test sits at index kF, after nine 4-byte integer pads; its
// data size comes from DataSizeOf for the given type and declared size.
TableLayout Layout(FieldType t, int size) {
  TableLayout l;
  // Nine fields before the one under test put its null bit in the second byte.
  for (int i = 0; i < 9; ++i) l.fields.push_back({"pad" + std::to_string(i), FieldType::ftInteger, 0, 4});
  l.fields.push_back({"f", t, size, DataSizeOf(t, size)});
  // Compute runs after every field is pushed, because it derives the offsets and nullOffset that
  // the tests read back.
  l.Compute();
  return l;
}
// Index of the field under test, the tenth field of every layout made by Layout.
constexpr int kF = 9;

TEST(RecordCodec, EachTypeStoresItsBytesAndReadsThemBack) {
  using Put = std::function<bool(const TableLayout&, uint8_t*)>;
  // Each helper wraps one encoder as a Put, so a single case table can mix integer, float and text
  // writes; the text wrapper uses the comma operator to drop EncodeText's result and always report
  // success.
  auto integer = [](int64_t v) -> Put { return [v](auto& l, uint8_t* p) { return EncodeInteger(l, p, kF, v); }; };
  auto real = [](double v) -> Put { return [v](auto& l, uint8_t* p) { return EncodeFloat(l, p, kF, v); }; };
  auto text = [](std::string v) -> Put {
    return [v](auto& l, uint8_t* p) { return EncodeText(l, p, kF, v), true; };
  };
  // bytes is the expected content of the field's data area; asInteger and asFloat are what
  // DecodeInteger and DecodeFloat must give back, so a float field written as -1.5 reads back as
  // integer -1 and a date-time of 2.75 as 2.
  struct Case {
    FieldType type;
    int size;
    Put put;
    Bytes bytes;
    int64_t asInteger;
    double asFloat;
    std::string asText;
  } cases[] = {
      {FieldType::ftSmallint, 0, integer(-2), {0xFE, 0xFF}, -2, -2, ""},
      {FieldType::ftWord, 0, integer(65535), {0xFF, 0xFF}, 65535, 65535, ""},
      {FieldType::ftBoolean, 0, integer(1), {1, 0}, 1, 1, ""},
      {FieldType::ftInteger, 0, integer(-2), {0xFE, 0xFF, 0xFF, 0xFF}, -2, -2, ""},
      // Dates and times keep 32 bits in 8 bytes.
      {FieldType::ftDate, 0, integer(738000), {0xD0, 0x42, 0x0B, 0, 0, 0, 0, 0}, 738000, 738000, ""},
      {FieldType::ftTime, 0, integer(86399999), {0xFF, 0x5B, 0x26, 0x05, 0, 0, 0, 0}, 86399999, 86399999, ""},
      {FieldType::ftLargeint, 0, integer(-(int64_t{1} << 40)), {0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF},
       -(int64_t{1} << 40), -1099511627776.0, ""},
      {FieldType::ftFloat, 0, real(-1.5), {0, 0, 0, 0, 0, 0, 0xF8, 0xBF}, -1, -1.5, ""},
      {FieldType::ftCurrency, 0, integer(3), {0, 0, 0, 0, 0, 0, 0x08, 0x40}, 3, 3, ""},
      {FieldType::ftDateTime, 0, real(2.75), {0, 0, 0, 0, 0, 0, 0x06, 0x40}, 2, 2.75, ""},
      // Texts are cut to the declared size and end in a zero.
      {FieldType::ftString, 4, text("abcdef"), {'a', 'b', 'c', 'd', 0}, 0, 0, "abcd"},
      {FieldType::ftWideString, 6, text("h\xE9xyz"), {'h', 0, 0xE9, 0, 'x', 0, 0, 0}, 0, 0, "h\xE9x"},
  };
  // Every case starts from a fresh layout and blank image, so no case sees another's bytes.
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.type));
    const TableLayout l = Layout(c.type, c.size);
    Bytes img = BlankRecordImage(l);
    // A blank image has the field null, so the later null check shows the encoder cleared the bit.
    ASSERT_TRUE(FieldIsNull(l, img.data(), kF));
    ASSERT_TRUE(c.put(l, img.data()));
    EXPECT_FALSE(FieldIsNull(l, img.data(), kF));
    EXPECT_EQ(img[l.nullOffset + 1], 0x01);  // field 9 is bit 1; field 8 stays null
    const uint8_t* at = img.data() + l.fields[kF].offset;
    // Only the field's own data area is compared, dataSize bytes from its offset, so the pads are
    // not part of the expectation.
    EXPECT_EQ(Bytes(at, at + l.fields[kF].dataSize), c.bytes);
    // Text types are read back only as text; other types are checked through the integer, float
    // and key readers, where Boolean is true for any nonzero integer value.
    if (IsTextType(c.type)) {
      EXPECT_EQ(DecodeText(l, img.data(), kF), c.asText);
    } else {
      EXPECT_EQ(DecodeInteger(l, img.data(), kF), c.asInteger);
      EXPECT_EQ(DecodeFloat(l, img.data(), kF), c.asFloat);
      EXPECT_EQ(ImageKey(l, img.data()).Boolean(kF), c.asInteger != 0);
    }
    // EncodeNull has to return the whole image to its blank bytes, clearing the data area as well
    // as setting the null bit.
    EncodeNull(l, img.data(), kF);
    EXPECT_EQ(img, BlankRecordImage(l));
  }
}

TEST(RecordCodec, EmptyTextIsNullAndWrongTypesWriteNothing) {
  const TableLayout narrow = Layout(FieldType::ftString, 8), wide = Layout(FieldType::ftWideString, 8);
  // Both the empty string and one whose first byte is zero store as null; writing "old" first
  // shows that the empty value also removes an earlier value and reads back as "".
  for (const std::string& v : {std::string(), std::string("\0x", 2)}) {
    Bytes img = BlankRecordImage(narrow);
    EncodeText(narrow, img.data(), kF, "old");
    EncodeText(narrow, img.data(), kF, v);
    EXPECT_TRUE(FieldIsNull(narrow, img.data(), kF));
    EXPECT_EQ(DecodeText(narrow, img.data(), kF), "");
  }
  Bytes img = BlankRecordImage(wide);
  EncodeText(wide, img.data(), kF, "");
  EXPECT_TRUE(FieldIsNull(wide, img.data(), kF));

  // A bytes field refuses both numeric encoders, and an integer field refuses a float; each
  // refusal returns false and leaves the image exactly blank.
  const TableLayout bytes = Layout(FieldType::ftBytes, 4), number = Layout(FieldType::ftInteger, 0);
  img = BlankRecordImage(bytes);
  EXPECT_FALSE(EncodeInteger(bytes, img.data(), kF, 7));
  EXPECT_FALSE(EncodeFloat(bytes, img.data(), kF, 7));
  EXPECT_EQ(img, BlankRecordImage(bytes));
  img = BlankRecordImage(number);
  EXPECT_FALSE(EncodeFloat(number, img.data(), kF, 7.5));
  EXPECT_EQ(img, BlankRecordImage(number));
}

TEST(RecordCodec, RowIdentifierAndCheckTextHaveTheirPlaces) {
  const TableLayout l = Layout(FieldType::ftInteger, 0);
  Bytes img = BlankRecordImage(l);
  // The row identifier is stored with its low byte first, so 0x01020304 puts 4 at idOffset.
  PutImageRowId(l, img.data(), 0x01020304);
  EXPECT_EQ(ImageRowId(l, img.data()), 0x01020304u);
  EXPECT_EQ(img[l.idOffset], 4);
  EncodeInteger(l, img.data(), kF, 5);
  // The check text is written after the field value, so it covers the current fields; it must
  // equal CheckText over the first fieldsSize bytes, read as length-prefixed text of at most 13
  // bytes.
  PutImageCheckText(l, img.data());
  EXPECT_EQ(GetLPText(img.data() + l.checkOffset, 13), CheckText(img.data(), l.fieldsSize));
}

}  // namespace

}  // namespace table_record_codec_test
