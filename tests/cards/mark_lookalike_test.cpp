// A card whose Issue Year and Issue Company begin "Delete" would read as a
// card marked for deletion and vanish at the next deletion of any other:
// the add form and modify refuse it on the message line and offer the
// field again as typed.
#include <gtest/gtest.h>

#include <string>

#include "cards/modify_item.h"
#include "support/direct_ui.h"
#include "support/form_keys.h"
#include "support/test_app.h"

namespace stackard::testing {
namespace {

const std::string kRefusal = "Year and Company together may not begin \"Delete\"--   ";

// The refusal as the message line shows it: ErrorBuzz, the text in 12,
// "Press any key..." in 6.
template <typename Screen>
void ExpectRefusal(const Screen& s, const ToneLog& tones) {
  const int after = 2 + static_cast<int>(kRefusal.size());
  EXPECT_EQ(s.Row(25, 2, after - 1), kRefusal);
  EXPECT_EQ(s.Fg(25, 2), 12);
  EXPECT_EQ(s.Row(25, after, after + 15), "Press any key...");
  EXPECT_EQ(s.Fg(25, after), 6);
  ASSERT_GE(tones.tones.size(), kErrorBuzzTones.size());
  EXPECT_TRUE(std::equal(kErrorBuzzTones.begin(), kErrorBuzzTones.end(),
                         tones.tones.end() - static_cast<std::ptrdiff_t>(kErrorBuzzTones.size())));
}

std::string Pad(const std::string& s, std::size_t width) {
  std::string r = s;
  r.resize(width, ' ');
  return r;
}

void TypeAddForm(TestApp& t, const std::string& year, const std::string& company) {
  t.term.Press(key::kSpace).Press(key::kEnter);  // title page, "Add item to inventory"
  t.term.Type(year).Press(key::kEnter).Type(company).Press(key::kEnter);
}

TEST(MarkLookalike, TheAddFormRefusesItAndOffersTheCompanyAgain) {
  {
    TestApp t;
    TypeAddForm(t, "Dele", "te Corp");
    t.Run();  // the script runs dry at the refusal's "Press any key..."
    ExpectRefusal(t, t.tones);
  }
  TestApp t;
  TypeAddForm(t, "Dele", "te Corp");
  t.term.Press(key::Char('x'));  // taken by the refusal
  t.Run();
  EXPECT_EQ(t.Row(5, 17, 38), Pad("te Corp", 22));  // nothing typed is lost
  EXPECT_EQ(t.Bg(5, 17), 7);
  EXPECT_TRUE(t.screen().CursorVisible());
  EXPECT_EQ(t.Row(25, 2, 26), "e.g.:  Topps, Fleer, etc.");
  EXPECT_FALSE(t.dir.Exists("Stackard.Dat") && !t.DataFile().empty());

  // Changed, the card is stored; the year stays as typed.
  TestApp u;
  TypeAddForm(u, "Dele", "te Corp");
  u.term.Press(key::Char('x')).Press(key::kDel).Press(key::kEnter);
  PressEnters(u.term, RowsFrom(Field::kTypeSet));
  u.Run();
  const std::string data = u.DataFile();
  ASSERT_EQ(data.size(), 300u);
  EXPECT_EQ(data.substr(0, 26), "Dele" + Pad("e Corp", 22));
}

TEST(MarkLookalike, ModifyRefusesEitherHalfAndOffersTheTextAgain) {
  struct Case {
    int row;  // 1 Issue Year, 2 Issue Company
    CardValues card;
    std::string typed;   // makes the lookalike
    std::string then;    // typed over it after the refusal
    std::string stored;  // the first 26 bytes afterwards
  };
  const Case cases[] = {
      {1, {.company = "te Corp"}, "Dele", "1990", "1990" + Pad("te Corp", 22)},
      {2, {.year = "Dele"}, "tea", "Tea", "Dele" + Pad("Tea", 22)},
  };
  // F4 on the second card, the row chosen, the lookalike typed and Enter;
  // then a key for the refusal and `then` typed over the offered text.
  auto run = [](DirectUi& d, const Case& c, Listing& listing, bool key_after,
                const std::string& then = "") {
    d.WriteCards({Named("Aaron, Hank"), MakeCard(c.card)});
    int field = c.row;
    d.term.Press(key::kEnter).Type(c.typed).Press(key::kEnter);
    if (key_after) d.term.Press(key::Char('x'));
    if (!then.empty()) d.term.Type(then).Press(key::kEnter);
    return ModifyItem(d.ui, d.file, listing, field);
  };
  for (const Case& c : cases) {
    {
      DirectUi d;
      Listing listing = ListingOf({1, 2}, 2);
      EXPECT_THROW(run(d, c, listing, false), InputClosed);
      ExpectRefusal(d, d.tones);
      EXPECT_EQ(d.DataFile().substr(300, 26), Pad(c.card.year, 4) + Pad(c.card.company, 22));
    }
    {
      DirectUi d;
      Listing listing = ListingOf({1, 2}, 2);
      EXPECT_THROW(run(d, c, listing, true), InputClosed);
      // Back in the bar on the message line, with the text as typed.
      EXPECT_EQ(d.Row(25, 4, 3 + static_cast<int>(c.typed.size())), c.typed);
      EXPECT_EQ(d.Bg(25, 4), 7);
      EXPECT_FALSE(listing.modified);
    }
    DirectUi d;
    Listing listing = ListingOf({1, 2}, 2);
    EXPECT_EQ(run(d, c, listing, true, c.then), NextScreen::kRedrawBrowser);
    EXPECT_EQ(d.DataFile().substr(300, 26), c.stored) << c.typed;
    EXPECT_TRUE(listing.modified);
  }
}

}  // namespace
}  // namespace stackard::testing
