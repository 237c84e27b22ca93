// The growable array and the place records it holds.
#include <gtest/gtest.h>

#include <string>

#include "host/faults.h"
#include "vartelv3/records/growable_array.h"

using namespace vartel;

namespace {

// Every field carries i, so an element can be recognised after the array moves it. The c_str
// pointers live only until the end of the return statement, so the record must have taken its
// texts by then.
CityRecord Record(int i) {
  const std::string n = std::to_string(i);
  return {("Continent " + n).c_str(), ("Country " + n).c_str(), ("City " + n).c_str(), ("+" + n + ":0:0").c_str(),
          ("-" + n + ":0:0").c_str()};
}

class GrowableArrayTest : public ::testing::Test {
 protected:
  // Failure injection is process-wide. Resetting after each test keeps a FailAll from leaking into
  // the next one.
  void TearDown() override { host::faults::Reset(); }
};

TEST_F(GrowableArrayTest, NewAndFlushedArraysAreEmpty) {
  CityRecordArray records;
  EXPECT_EQ(records.Count(), 0);
  EXPECT_EQ(records.Capacity(), 0);
  EXPECT_EQ(records.Block(), nullptr);

  // The first append on an empty array takes a block of 16 elements at once.
  ASSERT_NE(AppendCityRecord(records, Record(0)), nullptr);
  EXPECT_EQ(records.Count(), 1);
  EXPECT_EQ(records.Capacity(), 16);

  // Flushing frees the block rather than only dropping the count, and the next append starts over
  // at 16.
  FlushCityRecords(records);
  EXPECT_EQ(records.Count(), 0);
  EXPECT_EQ(records.Capacity(), 0);
  EXPECT_EQ(records.Block(), nullptr);
  FlushCityRecords(records);  // twice is harmless
  ASSERT_NE(AppendCityRecord(records, Record(1)), nullptr);
  EXPECT_EQ(records.Capacity(), 16);
}

TEST_F(GrowableArrayTest, CapacitiesGrowByHalfAgainInWholeSixteens) {
  // The listed values fit old + old / 2 + 16 rounded down to a multiple of 16: 64 gives 112, and
  // 112 gives 184, so 176.
  const Int64 expected[] = {16, 32, 64, 112, 176, 272, 416, 640, 976, 1472};
  Int64 capacity = 0;
  for (Int64 e : expected) {
    capacity = FloatArray::NextCapacity(capacity);
    EXPECT_EQ(capacity, e);
  }

  StringArray strings;
  // A capacity of 112 is full after the 112th append, so the 113th grows it to 176.
  for (int i = 0; i < 113; ++i) ASSERT_NE(AppendString(strings, String::FromInt(i)), nullptr);
  EXPECT_EQ(strings.Count(), 113);
  EXPECT_EQ(strings.Capacity(), 176);
}

TEST_F(GrowableArrayTest, SeventeenthAppendMovesTheElementsIntact) {
  CityRecordArray records;
  for (int i = 0; i < 16; ++i) AppendCityRecord(records, Record(i));
  const CityRecord* before = records.Block();
  ASSERT_NE(AppendCityRecord(records, Record(16)), nullptr);
  // Growing past 16 moves the elements to a new block. The loop below checks the moved copies, not
  // the old memory.
  EXPECT_NE(records.Block(), before);
  EXPECT_EQ(records.Capacity(), 32);
  for (int i = 0; i < 17; ++i) {
    const CityRecord expected = Record(i);
    EXPECT_EQ(records[i].continent, expected.continent);
    EXPECT_EQ(records[i].city, expected.city);
    EXPECT_EQ(records[i].latitude, expected.latitude);
  }
}

TEST_F(GrowableArrayTest, AppendingAnElementOfTheSameArrayWhileItGrows) {
  StringArray strings;
  for (int i = 0; i < 16; ++i) AppendString(strings, String::FromInt(i));
  // strings[3] lives in the block that this 17th append replaces. The value arrives intact only if
  // it is read before the old block goes.
  ASSERT_NE(AppendString(strings, strings[3]), nullptr);
  EXPECT_EQ(strings[16], String("3"));

  FloatArray floats;
  for (int i = 0; i < 16; ++i) AppendFloat(floats, i * 0.5);
  ASSERT_NE(AppendFloat(floats, floats[5]), nullptr);
  EXPECT_DOUBLE_EQ(floats[16], 2.5);
}

TEST_F(GrowableArrayTest, RefusedStorageChangesNothing) {
  CityRecordArray records;
  for (int i = 0; i < 16; ++i) AppendCityRecord(records, Record(i));
  FloatArray floats;
  for (int i = 0; i < 16; ++i) AppendFloat(floats, i);
  const CityRecord* recordBlock = records.Block();
  const host::Float* floatBlock = floats.Block();

  // Every block request fails from here until Reset. Both appends give null, while count,
  // capacity, block and elements stay as they were.
  host::faults::FailAll(host::AllocKind::kBlock);
  EXPECT_EQ(AppendCityRecord(records, Record(99)), nullptr);
  EXPECT_EQ(AppendFloat(floats, 99.0), nullptr);
  host::faults::Reset();

  EXPECT_EQ(records.Count(), 16);
  EXPECT_EQ(records.Capacity(), 16);
  EXPECT_EQ(records.Block(), recordBlock);
  EXPECT_EQ(floats.Count(), 16);
  EXPECT_EQ(floats.Capacity(), 16);
  EXPECT_EQ(floats.Block(), floatBlock);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(records[i].country, Record(i).country);
    EXPECT_DOUBLE_EQ(floats[i], i);
  }

  // An empty array that cannot get its first block stays empty.
  VectorArray vectors;
  // Only the next allocation fails, and that is the first block this empty array asks for.
  host::faults::FailNth(1);
  EXPECT_EQ(vectors.Append(host::Vector(1, 2, 3)), nullptr);
  EXPECT_EQ(vectors.Count(), 0);
  EXPECT_EQ(vectors.Capacity(), 0);
  EXPECT_EQ(vectors.Block(), nullptr);
}

TEST(PlaceRecords, CopiesShareNothing) {
  CityRecord source = Record(7);
  // Changing a copy must not reach its source. This holds for records, for entries assigned over a
  // default, and for entries appended into an array.
  CityRecord copy = source;
  copy.city = "Elsewhere";
  EXPECT_EQ(source.city, String("City 7"));

  CityEntry entry("Paris", "+2:21:8", "+48:51:24");
  CityEntry assigned;
  assigned = entry;
  assigned.name = "Lima";
  EXPECT_EQ(entry.name, String("Paris"));
  EXPECT_EQ(assigned.longitude, String("+2:21:8"));

  CityEntryArray entries;
  AppendCityEntry(entries, entry);
  entries[0].latitude = "-12:2:0";
  EXPECT_EQ(entry.latitude, String("+48:51:24"));

  // Empty fields copy and assign like any other.
  const CityEntry empty;
  CityEntry fromEmpty = empty;
  fromEmpty = empty;
  EXPECT_TRUE(fromEmpty.name.IsEmpty() && fromEmpty.longitude.IsEmpty() && fromEmpty.latitude.IsEmpty());
}

}  // namespace
