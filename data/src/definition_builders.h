// Short builders for the table definitions the catalogue and the cache module
// list.
#pragma once

#include "data/src/schema_catalogue.h"

namespace lark::data::defs {

// Each field builder fills name, type, a size that is 0 except in S, and a final false.
inline FieldDef S(const char* n, int size) { return {n, FieldType::ftString, size, false}; }
inline FieldDef I(const char* n) { return {n, FieldType::ftInteger, 0, false}; }
inline FieldDef C(const char* n) { return {n, FieldType::ftCurrency, 0, false}; }
inline FieldDef B(const char* n) { return {n, FieldType::ftBoolean, 0, false}; }
inline FieldDef D(const char* n) { return {n, FieldType::ftDate, 0, false}; }
inline FieldDef DT(const char* n) { return {n, FieldType::ftDateTime, 0, false}; }
inline FieldDef M(const char* n) { return {n, FieldType::ftMemo, 0, false}; }

// Options default to 0 and both trailing strings stay empty; Primary("PK", "Code") equals Ix("PK",
// "Code", engine::ixPrimary).
inline IndexDef Ix(const char* name, const char* fields, IndexOptions opts = 0) { return {name, fields, opts, "", ""}; }
inline IndexDef Primary(const char* name, const char* fields) { return Ix(name, fields, engine::ixPrimary); }

}  // namespace lark::data::defs
