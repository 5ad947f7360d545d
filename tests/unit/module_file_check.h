// The check of a built zeb.asi: what a plug-in loader and a player rely on,
// a 32-bit DLL named "zeb.asi" by its export table, with no import directory
// (everything is bound by name at run time) and no TLS. Used on the build's
// module and on the one inside the release archive.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace module_file {

inline std::vector<uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct Image {
  std::vector<uint8_t> bytes;
  uint32_t nt = 0;

  template <typename T>
  T At(uint32_t offset) const {
    T value{};
    if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
  }
  uint32_t DirectoryRva(int index) const { return At<uint32_t>(nt + 0x78 + 8 * index); }
  uint32_t DirectorySize(int index) const { return At<uint32_t>(nt + 0x7C + 8 * index); }
  // File offset of an RVA, through the section table.
  uint32_t FileOffset(uint32_t rva) const {
    uint16_t sections = At<uint16_t>(nt + 6);
    uint32_t table = nt + 24 + At<uint16_t>(nt + 20);
    for (uint16_t i = 0; i < sections; ++i) {
      uint32_t s = table + 40 * i;
      uint32_t va = At<uint32_t>(s + 12), size = At<uint32_t>(s + 8), raw = At<uint32_t>(s + 20);
      if (rva >= va && rva < va + size) return raw + (rva - va);
    }
    return 0;
  }
};

constexpr int kExportDirectory = 0;
constexpr int kImportDirectory = 1;
constexpr int kTlsDirectory = 9;
constexpr int kImportAddressTable = 12;
constexpr int kDelayImportDirectory = 13;

inline void ExpectFreestandingModule(const std::string& path) {
  Image image;
  image.bytes = ReadFile(path.c_str());
  ASSERT_GT(image.bytes.size(), 0x200u) << "missing " << path;
  ASSERT_EQ(image.At<uint16_t>(0), 0x5A4D);
  image.nt = image.At<uint32_t>(0x3C);
  ASSERT_EQ(image.At<uint32_t>(image.nt), 0x4550u);
  EXPECT_EQ(image.At<uint16_t>(image.nt + 4), 0x14C) << "machine";
  EXPECT_NE(image.At<uint16_t>(image.nt + 22) & 0x2000, 0) << "not a DLL";
  EXPECT_EQ(image.At<uint16_t>(image.nt + 24), 0x10B) << "not a 32-bit optional header";
  EXPECT_NE(image.At<uint32_t>(image.nt + 40), 0u) << "no entry point";

  for (int directory : {kImportDirectory, kImportAddressTable, kDelayImportDirectory, kTlsDirectory}) {
    EXPECT_EQ(image.DirectoryRva(directory), 0u) << "data directory " << directory;
    EXPECT_EQ(image.DirectorySize(directory), 0u) << "data directory " << directory;
  }

  uint32_t exports = image.DirectoryRva(kExportDirectory);
  ASSERT_NE(exports, 0u) << "no export directory";
  uint32_t nameRva = image.At<uint32_t>(image.FileOffset(exports) + 12);
  uint32_t nameOffset = image.FileOffset(nameRva);
  ASSERT_NE(nameOffset, 0u);
  std::string name(reinterpret_cast<const char*>(image.bytes.data() + nameOffset));
  EXPECT_EQ(name, "zeb.asi");
}

}  // namespace module_file
