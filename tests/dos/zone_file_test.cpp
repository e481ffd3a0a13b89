#include "dos/zone_file.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string ReadFixture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The C library's own reading of the same file, as the reference.
class LibraryZone {
 public:
  explicit LibraryZone(const std::string& path) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", (":" + path).c_str(), 1);
    tzset();
  }
  ~LibraryZone() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  long OffsetAt(int64_t t) const {
    time_t when = static_cast<time_t>(t);
    tm local{};
    localtime_r(&when, &local);
    return local.tm_gmtoff;
  }

 private:
  bool had_ = false;
  std::string old_;
};

// Zones with every shape of rule: none, daylight time north and south, a
// negative daylight time, half and three-quarter hours, a change past 24:00
// and before 00:00, a zone that dropped its daylight time.
const char* const kZones[] = {"Etc_UTC",         "Europe_Berlin",  "America_New_York",  "Australia_Sydney",
                              "Asia_Kolkata",    "Europe_Dublin",  "Africa_Casablanca", "America_Sao_Paulo",
                              "Pacific_Chatham", "Asia_Jerusalem", "America_Nuuk",      "America_St_Johns"};

TEST(ZoneFile, OffsetsMatchTheCLibraryInEveryZoneAcrossTheTableAndItsRule) {
  for (const char* name : kZones) {
    SCOPED_TRACE(name);
    const std::string path = std::string(FIXTURES_DIR) + "/zoneinfo/" + name;
    const std::string bytes = ReadFixture(path);
    ASSERT_FALSE(bytes.empty());
    auto zone = dos::ZoneFile::Parse(bytes);
    ASSERT_TRUE(zone.has_value());
    LibraryZone reference(path);
    std::vector<int64_t> instants;
    // Every five hours from 1960 to 2060: the table, then the rule alone.
    for (int64_t t = -315619200; t < 2840140800; t += 5 * 3600) instants.push_back(t);
    // A second either side of every change of the next years.
    for (int64_t t = 1767225600; t < 2051222400; t += 3600) {
      if (reference.OffsetAt(t) != reference.OffsetAt(t + 3600))
        for (int64_t s = t; s <= t + 3600; ++s) instants.push_back(s);
    }
    int wrong = 0;
    for (int64_t t : instants) {
      auto offset = zone->OffsetAt(t);
      ASSERT_TRUE(offset.has_value()) << t;
      if (*offset != reference.OffsetAt(t) && ++wrong <= 3)
        ADD_FAILURE() << "at " << t << ": " << *offset << " where the C library has "
                      << reference.OffsetAt(t);
    }
  }
}

TEST(ZoneFile, CivilTimeMatchesTheCLibrary) {
  for (int64_t t = -4102444800; t < 7258118400; t += 86400 * 7 + 3599) {
    time_t when = static_cast<time_t>(t);
    tm utc{};
    gmtime_r(&when, &utc);
    dos::CivilTime c = dos::CivilFromSeconds(t);
    ASSERT_EQ(c.year, utc.tm_year + 1900) << t;
    ASSERT_EQ(c.month, utc.tm_mon + 1) << t;
    ASSERT_EQ(c.day, utc.tm_mday) << t;
    ASSERT_EQ(c.hour, utc.tm_hour) << t;
    ASSERT_EQ(c.minute, utc.tm_min) << t;
    ASSERT_EQ(c.second, utc.tm_sec) << t;
  }
}

// What the reader does not take is left to the C library, never guessed.
TEST(ZoneFile, FilesItDoesNotTakeAreLeftToTheCLibrary) {
  const std::string berlin = ReadFixture(std::string(FIXTURES_DIR) + "/zoneinfo/Europe_Berlin");
  const std::string utc = ReadFixture(std::string(FIXTURES_DIR) + "/zoneinfo/Etc_UTC");
  ASSERT_FALSE(berlin.empty());
  auto withTail = [&](const std::string& tail) {
    std::string bytes = berlin.substr(0, berlin.rfind('\n', berlin.size() - 2) + 1);
    return bytes + tail + "\n";
  };
  // A count of the second header, the one with 64-bit times.
  auto withCount = [&](int index, uint32_t value) {
    std::string bytes = berlin;
    const size_t header = bytes.find("TZif", 4);
    for (int i = 0; i < 4; ++i)
      bytes[header + static_cast<size_t>(20 + 4 * index + i)] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"no zone file", "not a zone file at all, but long enough to have a header"},
      {"cut short", berlin.substr(0, berlin.size() / 2)},
      {"leap seconds", withCount(2, 1)},
      {"no offsets", withCount(4, 0)},
      {"a rule of daylight time without its dates", withTail("EST5EDT")},
      {"a rule it cannot read", withTail("CET-1CEST,X3.5.0,M10.5.0/3")},
      {"a rule with something after it", withTail("CET-1CEST,M3.5.0,M10.5.0/3,M1.1.1")},
      {"a month past twelve", withTail("CET-1CEST,M13.5.0,M10.5.0/3")},
  };
  for (const auto& c : cases) EXPECT_FALSE(dos::ZoneFile::Parse(c.bytes).has_value()) << c.what;
  ASSERT_TRUE(dos::ZoneFile::Parse(utc).has_value());
  EXPECT_EQ(dos::ZoneFile::Parse(utc)->OffsetAt(1767225600), 0);
}

}  // namespace
