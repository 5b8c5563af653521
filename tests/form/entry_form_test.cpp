#include "form/entry_form.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "support/bare_ui.h"
#include "support/golden.h"

namespace stackard::testing {
namespace {

// The labels and the boxes, cell for cell and in their colours, as the add
// form's golden shows them; the golden's blanks stay blank (the first
// field's bar is the add screen's, not the form's).
TEST(EntryForm, DrawsTheLabelsAndBoxesOfTheAddForm) {
  BareUi b;
  b.screen().Clear();
  DrawEntryForm(b.ui);
  const ScreenShot want = Golden("add_form_first_field");
  const ScreenShot got = ShotOf(b.screen());
  for (int row = 3; row <= 22; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      const auto at = static_cast<std::size_t>((row - 1) * kCols + col - 1);
      if (want.cells[at].ch == ' ') {
        EXPECT_EQ(got.cells[at].ch, ' ') << "row " << row << ", column " << col;
      } else {
        EXPECT_EQ(got.cells[at], want.cells[at]) << "row " << row << ", column " << col;
      }
    }
  }
  for (int row : {1, 2, 23, 24, 25}) EXPECT_EQ(b.Row(row), std::string(kCols, ' ')) << row;
}

// Whatever rows the field table gives, each field's label and text keep to
// the space between the rules and to cells of their own: a field added on a
// taken row fails here, before any screen shows it.
TEST(EntryForm, EveryFieldHasCellsOfItsOwnBetweenTheRules) {
  std::array<std::array<const char*, kCols + 1>, kRows + 1> owner{};
  auto take = [&](int row, int from, int to, const char* what) {
    ASSERT_GE(row, 3) << what;
    ASSERT_LE(row, 22) << what;
    ASSERT_GE(from, 2) << what;
    ASSERT_LE(to, kCols - 1) << what;
    for (int col = from; col <= to; ++col) {
      auto& cell = owner[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
      if (cell != nullptr) {
        ADD_FAILURE() << what << " and " << cell << " meet at row " << row << ", column " << col;
        return;
      }
      cell = what;
    }
  };
  for (const FormRow& r : kFormLayout) {
    const int label_end = 1 + static_cast<int>(std::strlen(r.label));
    take(r.row, 2, label_end, r.label);
    const FormPlace at = PlaceOf(r);
    if (r.boxed) {
      // The frame, with a blank on either side of the text inside it.
      for (int row = BoxTopOf(r); row <= BoxTopOf(r) + 2; ++row) take(row, 2, kCols - 1, r.label);
      EXPECT_EQ(at.row, BoxTopOf(r) + 1) << r.label;
      EXPECT_LE(at.col + r.width - 1, kCols - 3) << r.label;
    } else {
      EXPECT_GT(at.col, label_end + 1) << r.label;
      take(at.row, at.col, at.col + r.width - 1, r.prompt);
    }
  }
}

}  // namespace
}  // namespace stackard::testing
