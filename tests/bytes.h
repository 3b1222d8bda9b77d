// Test input made byte by byte, and the fixtures in tests/data.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace kyvo::test {

using Bytes = std::vector<uint8_t>;

// The parts one after another.
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// v in n bytes, lowest first.
inline Bytes Le(uint32_t v, int n) {
  Bytes b;
  for (int i = 0; i < n; i++) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return b;
}
// v over b[at] to b[at + 3], lowest first.
inline void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline Bytes Text(const std::string& s) { return {s.begin(), s.end()}; }

// The path of a fixture, and its bytes.
inline std::string Data(const std::string& name) {
  return std::string(KYVO_TEST_DATA) + "/" + name;
}
inline Bytes Fixture(const std::string& name) {
  std::ifstream f(Data(name), std::ios::binary);
  EXPECT_TRUE(f.good()) << name;
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

}  // namespace kyvo::test
