// The one shape of every closed list of names the module takes or reports
// (functions, levels, scan types, VFO operations, reset types, repeater
// shifts, serial words, line types, rig types).
#ifndef MOVANE_NAME_TABLE_H
#define MOVANE_NAME_TABLE_H

#include <cstddef>
#include <iterator>
#include <string>

// A row: a name and the value Hamlib has for it. A table is an array of
// rows, in the order the module lists and compares them.
template <class Value>
struct Named {
  const char* name;
  Value value;
};

// A table handed around without its length in its type.
template <class Value>
struct NameTable {
  const Named<Value>* rows;
  size_t count;
  const Named<Value>* begin() const { return rows; }
  const Named<Value>* end() const { return rows + count; }
};

template <class Value, size_t N>
constexpr NameTable<Value> MakeTable(const Named<Value> (&rows)[N]) {
  return NameTable<Value>{rows, N};
}

// Name to value: the first row named so (names are matched exactly), or null.
template <class Rows>
auto FindName(const Rows& rows, const std::string& name) -> decltype(&*std::begin(rows)) {
  for (const auto& row : rows) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

// Value to name: the name of the first row with the value, or null.
template <class Rows, class Value>
const char* NameOf(const Rows& rows, Value value) {
  for (const auto& row : rows) {
    if (row.value == value) return row.name;
  }
  return nullptr;
}

// The rows in order, each written by text(row) (its name when none is
// given), joined with ", ", for a message that lists what is valid.
template <class Rows, class Text>
std::string NameList(const Rows& rows, Text text) {
  std::string names;
  for (const auto& row : rows) names += (names.empty() ? "" : ", ") + std::string(text(row));
  return names;
}
template <class Rows>
std::string NameList(const Rows& rows) {
  return NameList(rows, [](const auto& row) { return row.name; });
}

#endif
