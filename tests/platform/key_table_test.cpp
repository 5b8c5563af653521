// The key table against the decoder: every named key's xterm bytes decode to
// that key, alone and in a burst with the others, so the tests' names, the
// end-to-end runs' bytes and what the program reads cannot drift apart.
#include "platform/key_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "support/test_helpers.h"

namespace stackard {
namespace {

using testing::DecodeKeys;

TEST(KeyTable, EveryNamedKeyDecodesFromItsBytes) {
  std::string burst;
  std::vector<RawKey> all;
  std::set<std::string_view> names;
  for (const NamedKey& k : kKeyTable) {
    SCOPED_TRACE(std::string(k.name));
    EXPECT_TRUE(names.insert(k.name).second) << "named twice";
    std::vector<RawKey> got = DecodeKeys(k.xterm);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], k.key);
    if (k.name != "Esc") {  // a lone ESC in a burst starts the next key's sequence
      burst += k.xterm;
      all.push_back(k.key);
    }
  }
  EXPECT_EQ(DecodeKeys(burst), all);
}

// The other forms a row names decode to its key, with the modifiers the
// sequence carries; a row with a terminfo name has at least one of them.
TEST(KeyTable, EveryFormOfARowDecodesToItsKey) {
  for (const NamedKey& k : kKeyTable) {
    SCOPED_TRACE(std::string(k.name));
    if (k.terminfo != nullptr) {
      EXPECT_TRUE(k.tilde[0] != 0 || k.final != 0);
    }
    const RawKey shift = ExtKey(k.key.code, kModShift), ctrl = ExtKey(k.key.code, kModCtrl);
    // Meta (xterm's 9) is held as Alt (3): a chord, never the plain key.
    const RawKey alt = ExtKey(k.key.code, kModAlt);
    for (int n : k.tilde) {
      if (n == 0) continue;
      const std::string tilde = "\x1b[" + std::to_string(n);
      EXPECT_EQ(DecodeKeys(tilde + "~"), std::vector<RawKey>{k.key});
      EXPECT_EQ(DecodeKeys(tilde + ";5~"), std::vector<RawKey>{ctrl});
      EXPECT_EQ(DecodeKeys(tilde + ";3~"), std::vector<RawKey>{alt});
      EXPECT_EQ(DecodeKeys(tilde + ";9~"), std::vector<RawKey>{alt});
    }
    if (k.final != 0) {
      EXPECT_EQ(DecodeKeys(std::string("\x1bO") + k.final), std::vector<RawKey>{k.key});
      EXPECT_EQ(DecodeKeys(std::string("\x1b[1;2") + k.final), std::vector<RawKey>{shift});
      EXPECT_EQ(DecodeKeys(std::string("\x1b[1;3") + k.final), std::vector<RawKey>{alt});
      EXPECT_EQ(DecodeKeys(std::string("\x1b[1;9") + k.final), std::vector<RawKey>{alt});
    }
  }
}

}  // namespace
}  // namespace stackard
