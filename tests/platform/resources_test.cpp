// Resources built into this test program by demos_add_resources, found by name and type
// without regard to case.
#include <cstring>

#include "platform_fixture.h"

namespace {

// found is what ResourceFind must return for this name and type.
struct LookupCase {
  const char* name;
  const char* type;
  bool found;
};

class Resources : public ::testing::TestWithParam<LookupCase> {};

TEST_P(Resources, AreFoundWithoutRegardToCase) {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(ResourceFind(GetParam().name, GetParam().type, &data, &size), GetParam().found);
  // The strcmp is case-sensitive, so only the lowercase "empty" case skips the content check;
  // every other found resource must hold exactly FIXTURE_TEXT.
  if (GetParam().found && std::strcmp(GetParam().name, "empty") != 0) {
    ASSERT_EQ(size, std::strlen(FIXTURE_TEXT));
    EXPECT_EQ(std::memcmp(data, FIXTURE_TEXT, size), 0);
  }
}

// Names and types must match whole: a prefix such as TITL, a longer name such as MAINMUSIC, or the
// wrong type finds nothing.
INSTANTIATE_TEST_SUITE_P(Platform, Resources,
                         ::testing::Values(LookupCase{"TITLE", "MUSIC", true}, LookupCase{"title", "music", true},
                                           LookupCase{"TiTlE", "mUsIc", true}, LookupCase{"TITLE", "DATA", false},
                                           LookupCase{"MAINMUSIC", "MUSIC", false}, LookupCase{"TITL", "MUSIC", false},
                                           LookupCase{"empty", "data", true},
                                           LookupCase{"fromlibrary", "DATA", true}));

TEST(ResourceLookups, AnEmptyFileIsAResourceOfSizeZero) {
  const uint8_t* data = nullptr;
  // Starting size at 99 shows that ResourceFind writes the zero rather than leaving size alone.
  uint32_t size = 99;
  ASSERT_TRUE(ResourceFind("EMPTY", "DATA", &data, &size));
  EXPECT_EQ(size, 0u);
}

TEST(ResourceLookups, NullNamesFindNothing) {
  EXPECT_FALSE(ResourceFind(nullptr, "MUSIC", nullptr, nullptr));
  EXPECT_FALSE(ResourceFind("TITLE", nullptr, nullptr, nullptr));
}

}  // namespace
